// Any texts as coordinates: ParseCoordinate must give a value within its axis's range or
// refuse with a message, and the loft distance must be a whole number of metres, never
// negative, from any four texts.
//
// Input: four texts separated by newlines (loft longitude, loft latitude, liberation
// longitude, liberation latitude), read as Latin-1 so the degree sign and the acute
// accent (0xB0, 0xB4) are one byte each.
#include "flight_math.h"

#include <QByteArray>
#include <QList>

#include <cmath>
#include <cstdint>
#include <cstdlib>

using club::CoordinateAxis;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QList<QByteArray> fields = QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)).split('\n');
    QString texts[4];
    for (int i = 0; i < 4 && i < fields.size(); ++i)
        texts[i] = QString::fromLatin1(fields[i]);

    for (const QString& t : texts) {
        for (const auto axis : {CoordinateAxis::FromLetter, CoordinateAxis::Latitude, CoordinateAxis::Longitude}) {
            const club::CoordinateResult r = club::ParseCoordinate(t, axis);
            const double limit = axis == CoordinateAxis::Latitude ? 90.0 : 180.0;
            if (r.ok && (!std::isfinite(r.degrees) || std::fabs(r.degrees) > limit || !r.error.isEmpty()))
                std::abort();
            if (!r.ok && r.degrees != 0.0)
                std::abort();
        }
    }
    QStringList errors;
    const int metres = club::LoftDistanceMetres(texts[0], texts[1], texts[2], texts[3], &errors);
    // Half the earth's circumference by this formula is at most some 20,000 km.
    if (metres < 0 || metres > 40'000'000 || errors.size() > 4)
        std::abort();
    return 0;
}
