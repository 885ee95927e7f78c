#pragma once

#include <QObject>
#include <QString>

// The bridge object registered as "vnInvoke" on a page's web channel. The page's bridge
// script addresses its invoke slot by method index, so every bridge object keeps this layout.
class WebChannelOjbect : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(WebChannelOjbect)

public:
    explicit WebChannelOjbect(QObject *parent);

    // The index of the first method named "invoke", 0 when there is none.
    int invokeIndex() const;

signals:
    void webChannelInvoke(const QString &msg, const QString &param, const QString &funID);

public slots:
    void invoke(const QString &msg, const QString &param, const QString &funID);
};
