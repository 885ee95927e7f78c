#pragma once

#include <QWebEngineUrlSchemeHandler>

class QWebEngineProfile;

// The in-app schemes as a profile knows them: a page's links of these schemes then reach its
// navigation filter, whether a user or a script follows them; a request that was let through
// anyway is refused, never handed to an outside program.
class InAppSchemeHandler : public QWebEngineUrlSchemeHandler
{
    Q_OBJECT
    Q_DISABLE_COPY(InAppSchemeHandler)

public:
    explicit InAppSchemeHandler(QObject *parent);

    // Once a process, before the application object.
    static void registerSchemes();
    static void installOn(QWebEngineProfile *profile);

    void requestStarted(QWebEngineUrlRequestJob *job) override;
};
