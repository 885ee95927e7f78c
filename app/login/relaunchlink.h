#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The link a school switch relaunches the client with: the user's tokens and the chosen
// school, so that the new instance logs straight into that school. The tokens, the account
// and the club auth are percent-encoded (UTF-8), so that "&", "%" or "+" in them survive; the
// school JSON keeps its two-step encoding (its bytes taken as Latin-1 characters, that text
// percent-encoded as UTF-8) and is read back by the exact inverse.
class RelaunchLink
{
public:
    struct Fields
    {
        QByteArray refreshToken;
        QByteArray accessToken;
        QByteArray account;
        QByteArray schoolJson; // UTF-8
        QByteArray clubAuth;
    };

    static QString build(const Fields &fields);
    // One query value of a link, percent-decoded; none when the key is absent.
    static std::optional<QByteArray> value(const QString &link, const QString &key);
    // The school JSON of a link's "strJson", empty when absent or not of this encoding.
    static QByteArray schoolJson(const QString &link);

    static QString encodeSchoolJson(const QByteArray &json);
    // From the value as it stands in the link, still percent-encoded.
    static QByteArray decodeSchoolJson(const QByteArray &encoded);
};
