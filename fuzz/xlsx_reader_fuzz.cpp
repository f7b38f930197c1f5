// Any bytes as a workbook: the reader must refuse or read them without crashing, leaking or
// exceeding its caps, and what it reads must hang together.
//
// Input: a first byte with bit 0 clear is a whole .xlsx (zip) file as it is. With bit 0
// set, the rest are parts separated by 0xFF bytes (which no UTF-8 XML holds): the
// worksheet, the shared strings, the workbook, the workbook's relationships and the
// package's relationships, in that order; the target packs them into a good zip, so the
// mutations reach the XML instead of failing the zip's checksums. Missing parts get the
// usual minimal ones.
#include "fuzz_file.h"
#include "xlsx_reader.h"

#include <QByteArray>
#include <QList>

#include <zip.h>

#include <cstdint>
#include <cstdlib>

namespace {

const char* const kPartNames[] = {"xl/worksheets/sheet1.xml", "xl/sharedStrings.xml", "xl/workbook.xml",
                                  "xl/_rels/workbook.xml.rels", "_rels/.rels"};
const char* const kDefaults[] = {
    "<worksheet><sheetData><row r=\"1\"><c r=\"A1\"><v>1</v></c></row></sheetData></worksheet>",
    "<sst><si><t>a</t></si></sst>",
    "<workbook xmlns:r=\"r\"><sheets><sheet name=\"S\" sheetId=\"1\" r:id=\"rId1\"/></sheets></workbook>",
    ("<Relationships><Relationship Id=\"rId1\" Type=\"x/worksheet\" Target=\"worksheets/sheet1.xml\"/>"
     "<Relationship Id=\"rId2\" Type=\"x/sharedStrings\" Target=\"sharedStrings.xml\"/></Relationships>"),
    "<Relationships><Relationship Id=\"rId1\" Type=\"x/officeDocument\" Target=\"xl/workbook.xml\"/></Relationships>",
};

QString packParts(const uint8_t* data, size_t size)
{
    QList<QByteArray> parts = QByteArray::fromRawData(reinterpret_cast<const char*>(data), qsizetype(size)).split('\xff');
    const QString path = fuzzing::writeScratchFile(".xlsx", nullptr, 0);
    int code = 0;
    zip_t* z = zip_open(path.toLocal8Bit().constData(), ZIP_TRUNCATE | ZIP_CREATE, &code);
    if (!z)
        std::abort();
    // libzip reads the bytes when the archive is closed; they live until then.
    QList<QByteArray> texts;
    for (int i = 0; i < 5; ++i) {
        texts.append(i < parts.size() ? QByteArray(parts[i].constData(), parts[i].size()) : QByteArray(kDefaults[i]));
        zip_source_t* src = zip_source_buffer(z, texts.last().constData(), zip_uint64_t(texts.last().size()), 0);
        const zip_int64_t index = src ? zip_file_add(z, kPartNames[i], src, ZIP_FL_OVERWRITE) : -1;
        // Stored, not deflated: setting up a deflate stream per part cost most of each run.
        if (index < 0 || zip_set_file_compression(z, zip_uint64_t(index), ZIP_CM_STORE, 0) < 0)
            std::abort();
    }
    if (zip_close(z) != 0)
        std::abort();
    return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1)
        return 0;
    const QString path = (data[0] & 1) ? packParts(data + 1, size - 1) : fuzzing::writeScratchFile(".xlsx", data + 1, size - 1);
    // Caps small enough for many runs a second; the defaults are the same code with other numbers.
    xlsx::ReadLimits limits;
    limits.columns = (data[0] >> 1) & 1 ? 9 : 16384;
    limits.maxSheetBytes = 4 * 1024 * 1024;
    limits.maxStructureBytes = 256 * 1024;
    limits.maxCells = 100000;
    limits.maxTextChars = 1000000;
    xlsx::SheetData sheet;
    QString error;
    if (!xlsx::readFirstWorksheet(path, &sheet, &error, limits)) {
        if (error.isEmpty())
            std::abort();
        return 0;
    }
    int previous = -1;
    for (const int row : sheet.filledRows()) {
        if (row <= previous || row >= sheet.rowCount())
            std::abort();
        previous = row;
        if (sheet.text(row, 0).size() > 32767)
            std::abort();
    }
    return 0;
}
