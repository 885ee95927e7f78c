#pragma once

#include <QList>
#include <QPair>
#include <QString>

// The school's host mappings: an origin the URL table names is served by another.
class UrlConfig
{
    Q_DISABLE_COPY(UrlConfig)

public:
    static UrlConfig *instance();

    void setDomain(const QString &origin, const QString &target);
    // The URL with a mapped origin at its start replaced by its target.
    QString map(const QString &url) const;

private:
    UrlConfig() = default;

    QList<QPair<QString, QString>> m_domains;
};
