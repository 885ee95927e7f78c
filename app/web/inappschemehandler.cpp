/*
 * Declares the in-app schemes to the web engine and denies requests made for them. Registration,
 * installation and refusal work in that order: registerSchemes once, installOn for a profile, then
 * requestStarted for a request that arrives.
 */
#include "inappschemehandler.h"

#include <QWebEngineProfile>
#include <QWebEngineUrlRequestJob>
#include <QWebEngineUrlScheme>

namespace {

const char *const kSchemes[] = { "vnim", "varnukkestal" };

} // namespace

InAppSchemeHandler::InAppSchemeHandler(QObject *parent)
    : QWebEngineUrlSchemeHandler(parent)
{
}

void InAppSchemeHandler::registerSchemes()
{
    for (const char *name : kSchemes) {
        QWebEngineUrlScheme scheme(name);
        // The link text stays as the page wrote it.
        scheme.setSyntax(QWebEngineUrlScheme::Syntax::Path);
        QWebEngineUrlScheme::registerScheme(scheme);
    }
}

void InAppSchemeHandler::installOn(QWebEngineProfile *profile)
{
    // One handler serves both schemes; as a child of the profile it is deleted with it.
    auto *handler = new InAppSchemeHandler(profile);
    for (const char *name : kSchemes)
        profile->installUrlSchemeHandler(name, handler);
}

void InAppSchemeHandler::requestStarted(QWebEngineUrlRequestJob *job)
{
    job->fail(QWebEngineUrlRequestJob::RequestDenied);
}
