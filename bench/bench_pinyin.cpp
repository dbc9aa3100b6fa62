#include "text/pinyin.h"
#include "text/pinyinfilter.h"

#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>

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

using Clock = std::chrono::steady_clock;

double msSince(Clock::time_point start)
{
    return std::chrono::duration<double, std::milli>(Clock::now() - start).count();
}

// Every benchmark of the program sets the same counters, so that csv output has them
// in its header.
void setCounters(benchmark::State &state, double oursMs, double floorMs)
{
    const double n = double(std::max<benchmark::IterationCount>(state.iterations(), 1));
    state.counters["floor_ms"] = floorMs / n;
    state.counters["ratio"] = floorMs > 0 ? oursMs / floorMs : 0.0;
}

// Setting the items of a drop-down against working out each name's initials in a
// plain loop.
void BM_CacheInitials(benchmark::State &state)
{
    const QStringList &names = customerNames();
    double ours = 0, floor = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        kvx::PinyinFilter f(names);
        benchmark::DoNotOptimize(f.initials().size());
        const double ms = msSince(t);
        ours += ms;
        state.SetIterationTime(ms / 1000.0);

        t = Clock::now();
        QStringList initials;
        for (const QString &n : names)
            initials.append(kvx::PinyinInitials(n, kvx::PinyinFilter::kFlags));
        benchmark::DoNotOptimize(initials.size());
        floor += msSince(t);
    }
    state.SetItemsProcessed(state.iterations() * names.size());
    setCounters(state, ours, floor);
}
BENCHMARK(BM_CacheInitials)->UseManualTime()->Unit(benchmark::kMillisecond);

// One step of the drop-down search: the operator has typed another letter. The floor
// scans the cached initials for the upper-cased text and collects the hits.
void BM_FilterStep(benchmark::State &state)
{
    const kvx::PinyinFilter f(customerNames());
    const QString typed = state.range(0) == 1 ? QStringLiteral("y") : QStringLiteral("zgyh");
    double ours = 0, floor = 0;
    for (auto _ : state) {
        Clock::time_point t = Clock::now();
        const QStringList hits = f.filter(typed);
        benchmark::DoNotOptimize(hits.size());
        const double ms = msSince(t);
        ours += ms;
        state.SetIterationTime(ms / 1000.0);

        t = Clock::now();
        const QString key = typed.toUpper();
        const QStringList &initials = f.initials();
        const QStringList &items = f.items();
        QStringList plain;
        for (qsizetype i = 0; i < initials.size(); ++i) {
            if (initials.at(i).contains(key))
                plain.append(items.at(i));
        }
        benchmark::DoNotOptimize(plain.size());
        floor += msSince(t);
        if (plain.size() != hits.size()) {
            state.SkipWithError("the filter and the plain scan disagree");
            break;
        }
    }
    setCounters(state, ours, floor);
}
BENCHMARK(BM_FilterStep)->Arg(1)->Arg(4)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
