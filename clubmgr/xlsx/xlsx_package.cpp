/*
 * Opens an .xlsx zip read-only and streams one part at a time into a QXmlStreamReader, keeping the
 * unpacked bytes under a cap. Package owns the zip handle. XmlPart, its friend, locates a part and
 * opens a zip file stream; next() pulls tokens and calls feed() for another chunk only when the
 * reader runs out of data. Failures met while reading are only recorded in flags, and finish()
 * turns them into one message afterwards. Callers therefore loop on next() until Invalid and then
 * call finish(). The free functions give size texts for those messages and resolve relationship
 * part names.
 */
#include "xlsx_package.h"

#include <QFile>
#include <QStringList>

#include <zip.h>

namespace xlsx::detail {

// zip_discard closes the archive without writing anything back, which fits an archive opened with
// ZIP_RDONLY.
Package::~Package()
{
    if (m_zip)
        zip_discard(m_zip);
}

bool Package::open(const QString& path, QString* error)
{
    int code = 0;
    // On failure libzip leaves its reason in code, and m_zip stays null, so has() and
    // XmlPart::open then treat every part as missing.
    m_zip = zip_open(QFile::encodeName(path).constData(), ZIP_RDONLY, &code);
    if (!m_zip) {
        zip_error_t e;
        zip_error_init_with_code(&e, code);
        *error = code == ZIP_ER_NOZIP || code == ZIP_ER_INCONS
                     ? QStringLiteral("%1 is not an Excel workbook (.xlsx).").arg(path)
                     : QStringLiteral("Cannot open %1: %2").arg(path, QString::fromUtf8(zip_error_strerror(&e)));
        zip_error_fini(&e);
        return false;
    }
    return true;
}

bool Package::has(const QString& part) const
{
    // Part names are matched ignoring case.
    return m_zip && zip_name_locate(m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE) >= 0;
}

XmlPart::~XmlPart()
{
    if (m_file)
        zip_fclose(m_file);
}

bool XmlPart::open(const Package& pkg, const QString& part, qint64 maxBytes, QString* error)
{
    m_part = part;
    m_maxBytes = maxBytes;
    // A Package that failed to open gives index -1 and the same message as a missing part.
    const zip_int64_t index = pkg.m_zip ? zip_name_locate(pkg.m_zip, part.toUtf8().constData(), ZIP_FL_NOCASE) : -1;
    if (index < 0) {
        *error = QStringLiteral("The workbook has no part %1.").arg(part);
        return false;
    }
    m_file = zip_fopen_index(pkg.m_zip, index, 0);
    if (!m_file) {
        *error = QStringLiteral("Cannot read %1 of the workbook: %2").arg(part, QString::fromUtf8(zip_strerror(pkg.m_zip)));
        return false;
    }
    return true;
}

bool XmlPart::feed()
{
    // Once the stream has ended, failed or passed the cap, no more data is read, so later calls
    // return false at once.
    if (m_sourceDone)
        return false;
    char buffer[65536];
    const zip_int64_t n = zip_fread(m_file, buffer, sizeof buffer);
    if (n < 0) {
        m_zipError = QString::fromUtf8(zip_file_strerror(m_file));
        m_sourceDone = true;
        return false;
    }
    if (n == 0) {
        m_sourceDone = true;
        return false;
    }
    // The stored size may lie; the cap holds for what really comes out.
    m_unpacked += n;
    // The cap is checked before addData, so the chunk that crosses it never reaches the reader.
    // With a 1 MB cap and full 64 KB reads, 16 chunks reach exactly 1 MB and pass; the 17th makes
    // 1.0625 MB and stops.
    if (m_unpacked > m_maxBytes) {
        m_tooLarge = true;
        m_sourceDone = true;
        return false;
    }
    m_xml.addData(QByteArray(buffer, qsizetype(n)));
    return true;
}

QXmlStreamReader::TokenType XmlPart::next()
{
    for (;;) {
        // m_depth counts open elements, so the end tag that brings it back to 0 closes the
        // document element.
        const auto token = m_xml.readNext();
        if (token == QXmlStreamReader::StartElement)
            ++m_depth;
        else if (token == QXmlStreamReader::EndElement && --m_depth == 0)
            m_rootClosed = true;
        if (token != QXmlStreamReader::Invalid) {
            m_fedSinceToken = 0;
            return token;
        }
        // Any error other than running out of data is real XML damage and ends reading; finish()
        // reports it.
        if (m_xml.error() != QXmlStreamReader::PrematureEndOfDocumentError)
            return token;
        // Bytes fed with no token coming out are one item that the reader holds whole.
        if (m_fedSinceToken > maxItemBytes) {
            m_itemTooLarge = true;
            return token;
        }
        // feed() reports only success, so this feed's byte count is taken from the change in
        // m_unpacked.
        const qint64 before = m_unpacked;
        // When feed fails (end of stream, zip error or cap), the Invalid token is returned with
        // the reader's premature-end error, and finish() sorts out which case it was.
        if (!feed())
            return token;
        m_fedSinceToken += m_unpacked - before;
    }
}

QString XmlPart::elementText(qsizetype maxChars)
{
    QString text;
    // Starts at depth 1 because the caller stands on the element's start tag; the loop stops after
    // its matching end tag.
    int depth = 1;
    while (depth > 0) {
        const auto token = next();
        if (token == QXmlStreamReader::Invalid)
            break;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
        } else if (token == QXmlStreamReader::EndElement) {
            --depth;
        } else if (token == QXmlStreamReader::Characters || token == QXmlStreamReader::EntityReference) {
            const QStringView piece = m_xml.text();
            // Reading continues past the limit so the reader still ends after the element: with
            // maxChars 10 and pieces of 6 and 8 characters, the text keeps 6 and then 4 more.
            if (text.size() < maxChars)
                text += piece.left(maxChars - text.size());
        }
    }
    return text;
}

void XmlPart::skipElement()
{
    int depth = 1;
    while (depth > 0) {
        const auto token = next();
        if (token == QXmlStreamReader::Invalid)
            return;
        if (token == QXmlStreamReader::StartElement)
            ++depth;
        else if (token == QXmlStreamReader::EndElement)
            --depth;
    }
}

bool XmlPart::finish(QString* error) const
{
    // The size flags are checked first because a capped stream also leaves a premature-end error
    // with the root still open, which would otherwise be reported as damage.
    if (m_tooLarge) {
        *error = QStringLiteral("The workbook is too large to read: its part %1 unpacks to more than %2.")
                     .arg(m_part, sizeText(m_maxBytes));
        return false;
    }
    if (m_itemTooLarge) {
        *error = QStringLiteral("The workbook is too large to read: its part %1 holds one item of more than %2.")
                     .arg(m_part, sizeText(maxItemBytes));
        return false;
    }
    if (!m_zipError.isEmpty()) {
        *error = QStringLiteral("The workbook part %1 is damaged: %2").arg(m_part, m_zipError);
        return false;
    }
    // Fed in pieces, the reader cannot know that no more comes after the document
    // element: that end is a clean one.
    const bool cleanEnd = m_xml.error() == QXmlStreamReader::PrematureEndOfDocumentError && m_sourceDone && m_rootClosed;
    if (m_xml.hasError() && !cleanEnd) {
        *error = QStringLiteral("The workbook is damaged (%1, line %2: %3).")
                     .arg(m_part)
                     .arg(m_xml.lineNumber())
                     .arg(m_xml.errorString());
        return false;
    }
    return true;
}

QString sizeText(qint64 bytes)
{
    // Whole megabytes print as MB, other sizes as KB rounded down: 1048576 gives "1 MB", 1572864
    // gives "1536 KB", 1000 gives "1000 bytes".
    if (bytes >= 1024 * 1024 && bytes % (1024 * 1024) == 0)
        return QStringLiteral("%1 MB").arg(bytes / (1024 * 1024));
    if (bytes >= 1024)
        return QStringLiteral("%1 KB").arg(bytes / 1024);
    return QStringLiteral("%1 bytes").arg(bytes);
}

QString relationshipsPart(const QString& part)
{
    // A name without a slash gives -1, an empty folder and the whole name: "workbook.xml" becomes
    // "_rels/workbook.xml.rels".
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    const QString folder = slash < 0 ? QString() : part.left(slash + 1);
    return folder + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString resolveTarget(const QString& sourcePart, const QString& target)
{
    QString t = target;
    t.replace(QLatin1Char('\\'), QLatin1Char('/'));
    QStringList parts;
    if (!t.startsWith(QLatin1Char('/'))) {
        parts = sourcePart.split(QLatin1Char('/'));
        // An empty source part splits into one empty item, which is removed here, so relative
        // targets then start from the package root.
        parts.removeLast();  // the source part's own file name
    }
    for (const QString& piece : t.split(QLatin1Char('/'), Qt::SkipEmptyParts)) {
        if (piece == QLatin1String("."))
            continue;
        if (piece == QLatin1String("..")) {
            // A ".." above the root is dropped, so the result stays inside the package:
            // "../../a.xml" from "xl/workbook.xml" gives "a.xml".
            if (!parts.isEmpty())
                parts.removeLast();
            continue;
        }
        parts.append(piece);
    }
    return parts.join(QLatin1Char('/'));
}

}  // namespace xlsx::detail
