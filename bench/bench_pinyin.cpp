#include "text/pinyin.h"
#include "text/pinyinfilter.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// 50,000 customer names of 4 to 12 characters, built deterministically from
// characters common in company names, with some Latin letters and digits.
const QStringList &customerNames()
{
    static const QStringList names = [] {
        const QString pool = QStringLiteral(
            "中国工商农业建设交通招商银行有限公司北京上海天津广州深圳重庆长沙武汉成都"
            "科技贸易实业集团股份发展投资电子机械化工纺织服装食品医药物流运输建筑装饰"
            "华东南西北新大金鑫源泰丰盛达兴隆恒通宏远");
        QStringList out;
        out.reserve(50000);
        quint32 seed = 12345;
        auto next = [&seed] {
            seed = seed * 1103515245u + 12345u;
            return (seed >> 16) & 0x7FFF;
        };
        for (int i = 0; i < 50000; ++i) {
            QString name;
            const int length = 4 + int(next() % 9);
            for (int j = 0; j < length; ++j)
                name += pool.at(next() % pool.size());
            if (i % 10 == 0)
                name += QStringLiteral("(A%1)").arg(i % 100);
            out << name;
        }
        return out;
    }();
    return names;
}

void BM_InitialsOfCustomerNames(benchmark::State &state)
{
    const QStringList &names = customerNames();
    for (auto _ : state) {
        qsizetype total = 0;
        for (const QString &n : names)
            total += kvx::PinyinInitials(n, kvx::PinyinFilter::kFlags).size();
        benchmark::DoNotOptimize(total);
    }
    state.SetItemsProcessed(state.iterations() * names.size());
}
BENCHMARK(BM_InitialsOfCustomerNames)->Unit(benchmark::kMillisecond);

void BM_CacheInitials(benchmark::State &state)
{
    const QStringList &names = customerNames();
    for (auto _ : state) {
        kvx::PinyinFilter f(names);
        benchmark::DoNotOptimize(f.initials().size());
    }
}
BENCHMARK(BM_CacheInitials)->Unit(benchmark::kMillisecond);

// One step of the drop-down search: the operator has typed another letter.
void BM_FilterStep(benchmark::State &state)
{
    const kvx::PinyinFilter f(customerNames());
    const QString typed = state.range(0) == 1 ? QStringLiteral("y") : QStringLiteral("zgyh");
    qsizetype matches = 0;
    for (auto _ : state) {
        const QStringList hits = f.filter(typed);
        matches = hits.size();
        benchmark::DoNotOptimize(matches);
    }
    state.counters["matches"] = double(matches);
}
BENCHMARK(BM_FilterStep)->Arg(1)->Arg(4)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
