// The list export: 100,000 rows of 15 columns written through ListViewToExcel, against libxlsxwriter
// writing the same strings bare (same streaming mode, same cell format).
//   build/bin/bench_export
// Two lists: one held in memory, and one read page by page from a store (as the goods list is).
#include "Db.h"
#include "ListModel.h"
#include "Prompt.h"
#include "Schema.h"
#include "TestSupport.h"
#include "backoffice/ExcelExport.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include "BenchSupport.h"
#include <benchmark/benchmark.h>
#include <xlsxwriter.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace korva;

namespace {

// The 100,000 rows of 15 columns make 1,500,000 cells per export, the same count for the memory
// list, the paged list and the bare writer.
constexpr int kRows = 100'000;
constexpr int kCols = 15;

QString cellText(int r, int c)
{
    switch (c % 5) {
    case 0: return QString::asprintf("69%011d", r);                  // a bar code
    case 1: return QStringLiteral("商品名称%1号").arg(r);               // a Chinese name
    case 2: return QString::number((r % 997) * 0.25);                   // a number text
    // The month is r % 12 + 1, padded to two digits: r = 0 gives "01" and r = 10 gives "11".
    case 3: return QStringLiteral("2025-%1-15 12:00:00").arg(r % 12 + 1, 2, 10, QChar('0'));
    default: return QStringLiteral("备注%1").arg(r % 31);
    }
}

// The captions are "列1" to "列15". Each call builds a new list, and build() calls this three times.
QStringList captions()
{
    QStringList caps;
    for (int c = 0; c < kCols; ++c) caps << QStringLiteral("列%1").arg(c + 1);
    return caps;
}

// This is the fixture that build() fills once before any benchmark runs; every benchmark and main
// read it through g.
struct Data {
    RowListModel* memory = nullptr;
    PagedListModel* paged = nullptr;
    // Indexed row first: bare[r][c] is cell c of row r, already converted to UTF-8.
    std::vector<std::vector<std::string>> bare; // the same strings, ready for the bare writer
    std::vector<std::string> bareCaps;
    // Every output file goes into this folder, so each iteration of a benchmark overwrites the
    // same file.
    QTemporaryDir dir;
    std::unique_ptr<test::Store> store;
};

Data* g = nullptr;

// The loop builds each row's ListRow and its std::string copy from one cellText call, so the
// writers cannot drift apart.
void build()
{
    g = new Data;
    QVector<ListRow> rows;
    rows.reserve(kRows);
    g->bare.resize(kRows);
    for (int r = 0; r < kRows; ++r) {
        ListRow row;
        for (int c = 0; c < kCols; ++c) {
            const QString t = cellText(r, c);
            row.cells << t;
            g->bare[r].push_back(t.toStdString());
        }
        rows.push_back(row);
    }
    for (const QString& c : captions()) g->bareCaps.push_back(c.toStdString());
    g->memory = new RowListModel(captions());
    QVariantList keys;
    // Keys run from 0 to kRows-1, one per row, in the same order as rows.
    for (int r = 0; r < kRows; ++r) keys << r;
    g->memory->setRows(rows, keys);

    // The same rows in a store table, listed by key and read in pages.
    g->store = std::make_unique<test::Store>();
    QSqlDatabase db = storeDb();
    QStringList cols, params;
    for (int c = 0; c < kCols; ++c) {
        cols << QString("c%1 TEXT").arg(c);
        params << QString(":c%1").arg(c);
    }
    sqlExec(db, "CREATE TABLE biglist (" + cols.join(',') + ")");
    {
        // All 100,000 inserts share one transaction and are committed once.
        Transaction t(db);
        QSqlQuery q = sqlPrepare(db, "INSERT INTO biglist VALUES (" + params.join(',') + ")");
        for (int r = 0; r < kRows; ++r) {
            Binds b;
            // params[c] (":c0" to ":c14") is used both as the placeholder in the statement and as
            // the bind name.
            for (int c = 0; c < kCols; ++c) b.push_back({params[c], rows[r].cells[c]});
            sqlRun(q, b);
        }
        t.commit();
    }
    // The row query's %1 takes a set of rowids. Column 0 of each record is the rowid, so the
    // lambda reads columns 1 to 15, which are c0 to c14.
    g->paged = new PagedListModel(captions(), "SELECT rowid, * FROM biglist WHERE rowid IN (%1)", [](const QSqlRecord& rec) {
        ListRow row;
        for (int c = 1; c <= kCols; ++c) row.cells << rec.value(c).toString();
        return row;
    });
    // The listing yields every rowid in ascending order; these are the keys the paged model
    // fetches pages by.
    g->paged->setListing({"SELECT rowid FROM biglist ORDER BY rowid", {}});
}

QString outFile(const char* name) { return g->dir.filePath(name); }

// The scripted prompter holds the output path as the answer to the export's file question. A
// failed export is only printed, and its time still counts.
void exportThrough(const ListModel* m, const char* name)
{
    test::ScriptedPrompter p;
    p.files << outFile(name);
    if (!desk::ListViewToExcel(m, QStringLiteral("商品信息"), nullptr)) std::fprintf(stderr, "export failed\n");
}

void bareWrite(const char* name)
{
    // constant_memory makes libxlsxwriter flush each row as it goes, so the cells must be written
    // row by row in ascending order, as the loops below do.
    lxw_workbook_options opt{};
    opt.constant_memory = LXW_TRUE;
    const std::string path = QFile::encodeName(outFile(name)).toStdString();
    lxw_workbook* wb = workbook_new_opt(path.c_str(), &opt);
    lxw_worksheet* ws = workbook_add_worksheet(wb, nullptr);
    lxw_format* f = workbook_add_format(wb);
    // "@" is the text number format, so numeric-looking strings stay text.
    format_set_num_format(f, "@");
    format_set_font_size(f, 10);
    // The captions go to zero-based row 4 without a format. Row r of the data goes to row r + 5,
    // so r = 0 lands in zero-based row 5.
    for (int c = 0; c < kCols; ++c) worksheet_write_string(ws, 4, lxw_col_t(c), g->bareCaps[c].c_str(), nullptr);
    for (int r = 0; r < kRows; ++r)
        for (int c = 0; c < kCols; ++c) worksheet_write_string(ws, lxw_row_t(r + 5), lxw_col_t(c), g->bare[r][c].c_str(), f);
    workbook_close(wb);
}

void BM_ExportMemoryList(benchmark::State& state)
{
    for (auto _ : state) exportThrough(g->memory, "memory.xlsx");
}
BENCHMARK(BM_ExportMemoryList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_ExportPagedList(benchmark::State& state)
{
    for (auto _ : state) {
        // Dropping the cached pages makes each iteration read every page from the store again
        // instead of from the previous run.
        g->paged->invalidate(); // every page read from the store again
        exportThrough(g->paged, "paged.xlsx");
    }
}
BENCHMARK(BM_ExportPagedList)->Unit(benchmark::kMillisecond)->Iterations(3);

void BM_BareLibxlsxwriter(benchmark::State& state)
{
    for (auto _ : state) bareWrite("bare.xlsx");
}
BENCHMARK(BM_BareLibxlsxwriter)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

int main(int argc, char** argv)
{
    korva::bench::useOffscreenPlatform();
    QCoreApplication app(argc, argv);
    build();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();

    const double bare = korva::bench::medianMs([] { bareWrite("bare.xlsx"); });
    const double mem = korva::bench::medianMs([] { exportThrough(g->memory, "memory.xlsx"); });
    const double paged = korva::bench::medianMs([] {
        g->paged->invalidate();
        exportThrough(g->paged, "paged.xlsx");
    });
    // The ratios divide by the bare time: for example, bare 400 ms and memory 520 ms print 1.30x,
    // within the 1.5x goal.
    std::printf("%d rows x %d columns: bare libxlsxwriter %.0f ms; export of a list in memory %.0f ms (%.2fx); "
                "export of a list read in pages from the store %.0f ms (%.2fx) (goal: within 1.5x)\n",
                kRows, kCols, bare, mem, mem / bare, paged, paged / bare);
    return 0;
}
