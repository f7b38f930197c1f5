#pragma once
// The zip container of an .xlsx file, its parts read as XML streams, and the part-name
// rules of its relationships. Internal to clubxlsx.
//
// A part is never unpacked into memory as a whole: XmlPart feeds the XML reader from the
// zip stream in small chunks and stops once the part has unpacked to more than its cap,
// so a small file that unpacks to gigabytes costs neither the memory nor the time.

#include <QByteArray>
#include <QString>
#include <QXmlStreamReader>

struct zip;
struct zip_file;

namespace xlsx::detail {

class Package {
public:
    Package() = default;
    ~Package();
    Package(const Package&) = delete;
    Package& operator=(const Package&) = delete;

    bool open(const QString& path, QString* error);
    bool has(const QString& part) const;

private:
    friend class XmlPart;
    struct zip* m_zip = nullptr;
};

// One part of the package read as XML, token by token.
//
//   XmlPart xml;
//   if (!xml.open(pkg, "xl/workbook.xml", cap, &error)) ...
//   while (xml.next() != QXmlStreamReader::Invalid) use(xml.reader());
//   if (!xml.finish(&error)) ...   // damaged XML, damaged zip data or over the cap
class XmlPart {
public:
    XmlPart() = default;
    ~XmlPart();
    XmlPart(const XmlPart&) = delete;
    XmlPart& operator=(const XmlPart&) = delete;

    bool open(const Package& pkg, const QString& part, qint64 maxBytes, QString* error);

    // The next token; unpacks more of the part when the reader needs it. Invalid at the
    // end of the document or on any error.
    QXmlStreamReader::TokenType next();
    const QXmlStreamReader& reader() const { return m_xml; }

    // Standing on a start element: the text of its character data, child elements
    // included, up to the element's end. Longer texts are cut at maxChars (the rest is
    // still read, and dropped).
    QString elementText(qsizetype maxChars);
    // Standing on a start element: reads past its end.
    void skipElement();

    // false with a message naming the part when the XML is damaged, the zip data is
    // damaged, the part unpacks to more than its cap or holds one XML item (a text, a
    // comment, a tag) of more than maxItemBytes, which the XML reader would hold whole.
    bool finish(QString* error) const;

    static constexpr qint64 maxItemBytes = 1024 * 1024;

private:
    bool feed();

    QXmlStreamReader m_xml;
    zip_file* m_file = nullptr;
    QString m_part;
    qint64 m_maxBytes = 0;
    qint64 m_unpacked = 0;
    qint64 m_fedSinceToken = 0;  // bytes fed while the reader gave out no token
    bool m_sourceDone = false;
    int m_depth = 0;           // open elements
    bool m_rootClosed = false; // the document element has ended
    bool m_tooLarge = false;
    bool m_itemTooLarge = false;
    QString m_zipError;
};

// A size for messages: "64 MB", "1 KB", "100 bytes".
QString sizeText(qint64 bytes);

// "xl/workbook.xml" -> "xl/_rels/workbook.xml.rels"
QString relationshipsPart(const QString& part);
// A relationship target taken relative to the folder of the part that names it
// ("worksheets/sheet1.xml" from "xl/workbook.xml" is "xl/worksheets/sheet1.xml");
// an absolute target ("/xl/...") is taken from the package root.
QString resolveTarget(const QString& sourcePart, const QString& target);

}  // namespace xlsx::detail
