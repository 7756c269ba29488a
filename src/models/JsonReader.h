#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QJsonParseError>
#include <QString>
#include <QUuid>

// Dates in both files are seconds (with fraction) since 2001-01-01 00:00:00 UTC.
namespace ReferenceDate
{
[[nodiscard]] double toSeconds(const QDateTime &date);
[[nodiscard]] QDateTime fromSeconds(double seconds);
} // namespace ReferenceDate

// The decoders give nullopt for what they cannot read and, when `error` is given, say why there.
// Sets *error (when given) and returns nullopt.
template <typename T> std::optional<T> decodeFailure(QString *error, const QString &why)
{
    if (error)
        *error = why;
    return std::nullopt;
}

// A document's parse failure or wrong top-level kind as text; empty when it is the wanted kind.
[[nodiscard]] QString documentProblem(const QJsonParseError &parseError, bool rightKind, QStringView wanted);

// Identifiers are written as 36-character upper-case hyphenated text.
[[nodiscard]] QString uuidText(const QUuid &id);

// Reads typed fields of one JSON object. A wrong or missing field is recorded; later reads return
// empty values, so a decoder reads every field and checks ok() once at the end.
class JsonReader
{
public:
    explicit JsonReader(QJsonObject object);

    [[nodiscard]] double number(QStringView key);
    [[nodiscard]] qint64 integer(QStringView key);
    [[nodiscard]] bool boolean(QStringView key);
    [[nodiscard]] QString string(QStringView key);
    [[nodiscard]] QUuid uuid(QStringView key);
    [[nodiscard]] QDateTime date(QStringView key);
    [[nodiscard]] QJsonArray array(QStringView key);
    [[nodiscard]] QJsonObject object(QStringView key);

    // Absent or null: nullopt. Present with the wrong type: recorded as a failure.
    [[nodiscard]] std::optional<double> optionalNumber(QStringView key);
    [[nodiscard]] std::optional<qint64> optionalInteger(QStringView key);
    [[nodiscard]] std::optional<bool> optionalBoolean(QStringView key);
    [[nodiscard]] std::optional<QString> optionalString(QStringView key);
    [[nodiscard]] std::optional<QDateTime> optionalDate(QStringView key);
    [[nodiscard]] std::optional<QJsonArray> optionalArray(QStringView key);
    [[nodiscard]] std::optional<QJsonObject> optionalObject(QStringView key);

    void fail(const QString &error);
    [[nodiscard]] bool ok() const;
    [[nodiscard]] const QString &error() const; // empty while ok()

private:
    enum class Kind
    {
        Number,
        Integer,
        Boolean,
        String,
        Array,
        Object
    };
    // The value when present and of the kind; nullopt (and a recorded failure) otherwise.
    std::optional<QJsonValue> required(QStringView key, Kind kind);
    std::optional<QJsonValue> optional(QStringView key, Kind kind);
    bool matches(const QJsonValue &value, Kind kind) const;

    QJsonObject m_object;
    QString m_error;
};
