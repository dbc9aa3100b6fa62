#!/usr/bin/python3
"""Writes the benchmark's BIFF8 workbook (python3-xlwt, as spreadsheet programs save it):
a heading row and ROWS rows of eight text columns in Chinese.

    /usr/bin/python3 bench_workbookimport_xls.py OUT.xls ROWS
"""
import sys

import xlwt

HEADINGS = ["客户名称", "账号", "开户银行", "地址", "联系人", "电话", "用途", "备注"]


def main():
    out, rows = sys.argv[1], int(sys.argv[2])
    book = xlwt.Workbook(encoding="utf-8")
    sheet = book.add_sheet("客户")
    for c, h in enumerate(HEADINGS):
        sheet.write(0, c, h)
    for r in range(1, rows + 1):
        values = [
            "北京某某科技有限公司%d" % (r % 997),
            "6222%012d" % r,
            "中国工商银行北京分行",
            "朝阳区建国路%d号" % (r % 300),
            "张三%d" % (r % 50),
            "010-%08d" % r,
            "货款",
            "备注第%d行" % r,
        ]
        for c, v in enumerate(values):
            sheet.write(r, c, v)
    book.save(out)


if __name__ == "__main__":
    main()
