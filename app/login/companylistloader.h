#pragma once

#include "ihttpkernel.h"

#include <QByteArray>
#include <QMap>
#include <QObject>
#include <QString>

// Fetches the user's school list and fills the kernel's school store with it; one request per
// loader. Its creator deletes it, later, once it has handled onLoadFinish (which comes from
// inside the kernel's completion). The static calls read and apply a school JSON, the compact
// text that every school record carries.
class CompanyListLoader : public QObject, public CUnknownObject<IHttpKernelObserver>
{
    Q_OBJECT
    Q_DISABLE_COPY(CompanyListLoader)

public:
    explicit CompanyListLoader(QObject *parent = nullptr);
    ~CompanyListLoader() override;

    void OnHttpComplete(unsigned handle, int error, unsigned requestId, int httpStatus,
                        const char *body, int length, const char *localFile) override;
    // True when the store was rebuilt from the reply; a school current before stays current.
    bool parseCompanyList(const QByteArray &reply);

    static bool setCurrentComapnyByJson(const QByteArray &json);
    static QMap<QString, QString> parseSingleCompanyHostMap(const QByteArray &json);
    static QString parseHomePage(const QByteArray &json);

signals:
    void onLoadFinish(bool bSuccess);

private:
    unsigned m_handle = 0;
};
