/*
 * Turns JSON fields into typed values and keeps the first problem met as text. The public readers
 * go through required or optional, which look up the key and let matches check its type before
 * anything is converted. A failure is stored in m_error, and from then on both lookups return
 * nullopt, so the remaining reads cost little and cannot replace the first message. The helpers
 * above the class convert dates, identifiers and document errors for the decoders.
 */
#include "JsonReader.h"

#include <cmath>

#include <QTimeZone>

namespace
{
const QDateTime &referenceEpoch()
{
    // Built once on first use; both conversions measure from this one value, so they stay each
    // other's inverse.
    static const QDateTime epoch(QDate(2001, 1, 1), QTime(0, 0), Qt::UTC);
    return epoch;
}

// The index is a JsonReader::Kind cast to int, so the names must stay in that enumeration's order.
// Kind is private to the class, hence the plain int.
QString kindName(int kind)
{
    static const char *const names[] = { "a number", "a whole number", "true or false",
                                         "a string", "an array",       "an object" };
    return QString::fromLatin1(names[kind]);
}
} // namespace

namespace ReferenceDate
{
double toSeconds(const QDateTime &date)
{
    // Milliseconds are the finest step kept: 1500 ms after the epoch gives 1.5. Dates before 2001
    // come out negative.
    return static_cast<double>(referenceEpoch().msecsTo(date)) / 1000.0;
}

QDateTime fromSeconds(double seconds)
{
    // Rounds rather than truncates, because a fraction such as 0.001 has no exact double and the
    // product may land just below the whole millisecond. 1.2346 s becomes 1235 ms.
    return referenceEpoch().addMSecs(static_cast<qint64>(std::llround(seconds * 1000.0)));
}
} // namespace ReferenceDate

QString documentProblem(const QJsonParseError &parseError, bool rightKind, QStringView wanted)
{
    // Checked first because a failed parse also leaves no document of the wanted kind, and the
    // parser's text with its offset says more.
    if (parseError.error != QJsonParseError::NoError)
        return parseError.errorString() + u" at offset " + QString::number(parseError.offset);
    if (!rightKind)
        return u"the document is not " + wanted.toString();
    return {};
}

QString uuidText(const QUuid &id)
{
    return id.toString(QUuid::WithoutBraces).toUpper();
}

JsonReader::JsonReader(QJsonObject object)
    : m_object(std::move(object))
{
}

// Checks the stored type without converting, so the string "5" is not a number. A whole number
// satisfies both Number and Integer; 1.5 satisfies only Number.
bool JsonReader::matches(const QJsonValue &value, Kind kind) const
{
    switch (kind) {
    case Kind::Number:
        return value.isDouble();
    case Kind::Integer:
        // Qt keeps a whole number that fits in 64 bits exactly; its double would round values past
        // 2^53 and lift the largest one out of range. toInteger gives its default for anything
        // else, so two different defaults tell that apart from a stored value equal to one of them.
        return value.toInteger(0) == value.toInteger(1);
    case Kind::Boolean:
        return value.isBool();
    case Kind::String:
        return value.isString();
    case Kind::Array:
        return value.isArray();
    case Kind::Object:
        return value.isObject();
    }
    return false;
}

std::optional<QJsonValue> JsonReader::required(QStringView key, Kind kind)
{
    // After a failure nothing more is looked up, so the message names the first bad field in
    // reading order.
    if (!ok())
        return std::nullopt;
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd()) {
        fail(u'"' + key.toString() + u"\" is missing");
        return std::nullopt;
    }
    // A null value is present but matches no kind, so here it is reported as the wrong type, not
    // as missing.
    if (!matches(*it, kind)) {
        fail(u'"' + key.toString() + u"\" is not " + kindName(static_cast<int>(kind)));
        return std::nullopt;
    }
    return *it;
}

std::optional<QJsonValue> JsonReader::optional(QStringView key, Kind kind)
{
    if (!ok())
        return std::nullopt;
    const auto it = m_object.constFind(key);
    // Null must be caught before the type check, which would otherwise record it as a failure.
    if (it == m_object.constEnd() || it->isNull())
        return std::nullopt;
    if (!matches(*it, kind)) {
        fail(u'"' + key.toString() + u"\" is not " + kindName(static_cast<int>(kind)));
        return std::nullopt;
    }
    return *it;
}

double JsonReader::number(QStringView key)
{
    const auto value = required(key, Kind::Number);
    // The fallback equals a legitimate 0, so callers can tell the two apart only through ok().
    return value ? value->toDouble() : 0.0;
}

qint64 JsonReader::integer(QStringView key)
{
    const auto value = required(key, Kind::Integer);
    return value ? value->toInteger() : 0;
}

bool JsonReader::boolean(QStringView key)
{
    const auto value = required(key, Kind::Boolean);
    return value ? value->toBool() : false;
}

QString JsonReader::string(QStringView key)
{
    const auto value = required(key, Kind::String);
    return value ? value->toString() : QString();
}

QUuid JsonReader::uuid(QStringView key)
{
    const auto value = required(key, Kind::String);
    if (!value)
        return {};
    const QString text = value->toString();
    // Only the bare 36-character form is an identifier; braces or other lengths are not.
    const QUuid id = text.size() == 36 ? QUuid::fromString(text) : QUuid();
    // A null result is also what a failed parse gives, so the nil identifier is recognised by its text.
    if (uuidText(id) != text.toUpper()) {
        fail(u'"' + key.toString() + u"\" is not a UUID");
        return {};
    }
    return id;
}

QDateTime JsonReader::date(QStringView key)
{
    const auto value = required(key, Kind::Number);
    return value ? ReferenceDate::fromSeconds(value->toDouble()) : QDateTime();
}

QJsonArray JsonReader::array(QStringView key)
{
    const auto value = required(key, Kind::Array);
    return value ? value->toArray() : QJsonArray();
}

QJsonObject JsonReader::object(QStringView key)
{
    const auto value = required(key, Kind::Object);
    return value ? value->toObject() : QJsonObject();
}

std::optional<double> JsonReader::optionalNumber(QStringView key)
{
    const auto value = optional(key, Kind::Number);
    // nullopt means absent, null, wrong type or an earlier failure; ok() separates the last two
    // from the first two.
    return value ? std::optional(value->toDouble()) : std::nullopt;
}

std::optional<qint64> JsonReader::optionalInteger(QStringView key)
{
    const auto value = optional(key, Kind::Integer);
    return value ? std::optional(value->toInteger()) : std::nullopt;
}

std::optional<bool> JsonReader::optionalBoolean(QStringView key)
{
    const auto value = optional(key, Kind::Boolean);
    return value ? std::optional(value->toBool()) : std::nullopt;
}

std::optional<QString> JsonReader::optionalString(QStringView key)
{
    const auto value = optional(key, Kind::String);
    return value ? std::optional(value->toString()) : std::nullopt;
}

std::optional<QDateTime> JsonReader::optionalDate(QStringView key)
{
    const auto value = optional(key, Kind::Number);
    return value ? std::optional(ReferenceDate::fromSeconds(value->toDouble())) : std::nullopt;
}

std::optional<QJsonArray> JsonReader::optionalArray(QStringView key)
{
    const auto value = optional(key, Kind::Array);
    return value ? std::optional(value->toArray()) : std::nullopt;
}

std::optional<QJsonObject> JsonReader::optionalObject(QStringView key)
{
    const auto value = optional(key, Kind::Object);
    return value ? std::optional(value->toObject()) : std::nullopt;
}

void JsonReader::fail(const QString &error)
{
    // Keeps the first error only. An empty message would record nothing, since ok() is judged by
    // this text alone.
    if (m_error.isEmpty())
        m_error = error;
}

bool JsonReader::ok() const
{
    return m_error.isEmpty();
}

const QString &JsonReader::error() const
{
    return m_error;
}
