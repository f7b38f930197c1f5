// Reading a worksheet of 100,000 pigeon rows (nine columns of inline strings) with its rows
// in order and in reverse order, as a spreadsheet program may write them.
#include "xlsx_reader.h"

#include <QByteArray>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <zip.h>

#include <stdexcept>

namespace {

// Each benchmark builds its workbook with this many rows. Both orders write row numbers 2 through
// 100001.
constexpr int kRows = 100000;

// The buffer is passed with freep 0, so libzip does not take it over. libzip reads sources only
// when zip_close runs, so the QByteArray must outlive that call; makeWorkbook keeps all three
// alive until after zip_close. ZIP_FL_OVERWRITE replaces an entry of the same name.
void add(zip_t* z, const char* name, const QByteArray& text)
{
    zip_source_t* src = zip_source_buffer(z, text.constData(), zip_uint64_t(text.size()), 0);
    if (!src || zip_file_add(z, name, src, ZIP_FL_OVERWRITE) < 0)
        throw std::runtime_error("cannot add a part");
}

QString makeWorkbook(const QString& path, bool reverse)
{
    QByteArray sheet = "<worksheet xmlns=\"http://schemas.openxmlformats.org/spreadsheetml/2006/main\"><sheetData>";
    for (int i = 0; i < kRows; ++i) {
        // In order, i=0 gives row 2 and the last i gives 100001; reversed, i=0 gives 100001 and
        // the last i gives 2.
        const int r = reverse ? kRows + 1 - i : i + 2;
        sheet += "<row r=\"" + QByteArray::number(r) + "\">";
        for (int c = 0; c < 9; ++c)
            sheet += "<c r=\"" + QByteArray(1, char('A' + c)) + QByteArray::number(r) + "\" t=\"inlineStr\"><is><t>v"
                     + QByteArray::number(r * 10 + c) + "</t></is></c>";
        sheet += "</row>";
    }
    sheet += "</sheetData></worksheet>";
    const QByteArray workbook =
        "<workbook xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><sheets>"
        "<sheet name=\"Sheet1\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>";
    const QByteArray rels =
        "<Relationships><Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/"
        "relationships/worksheet\" Target=\"worksheets/sheet1.xml\"/></Relationships>";
    int code = 0;
    // ZIP_TRUNCATE empties a file already at path, so each run starts from an empty archive.
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_CREATE | ZIP_TRUNCATE, &code);
    if (!z)
        throw std::runtime_error("cannot create the workbook");
    add(z, "xl/workbook.xml", workbook);
    add(z, "xl/_rels/workbook.xml.rels", rels);
    add(z, "xl/worksheets/sheet1.xml", sheet);
    // The parts are compressed and written here, which is why failures of the whole archive show
    // up at this call.
    if (zip_close(z) != 0)
        throw std::runtime_error("cannot write the workbook");
    return path;
}

void readSheet(benchmark::State& state, bool reverse)
{
    // The temporary folder and the workbook in it are removed when dir goes out of scope, after
    // all iterations.
    QTemporaryDir dir;
    const QString path = makeWorkbook(dir.filePath(QStringLiteral("rows.xlsx")), reverse);
    // Only the reading is timed; the workbook is built once, before the loop.
    for (auto _ : state) {
        xlsx::SheetData sheet;
        QString error;
        if (!xlsx::readFirstWorksheet(path, &sheet, &error))
            state.SkipWithError(error.toStdString().c_str());
        // Keeps the read result in use so the optimiser cannot drop the read.
        benchmark::DoNotOptimize(sheet.rowCount());
    }
}

void BM_RowsInOrder(benchmark::State& state) { readSheet(state, false); }
void BM_RowsInReverseOrder(benchmark::State& state) { readSheet(state, true); }
BENCHMARK(BM_RowsInOrder)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RowsInReverseOrder)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
