/*
 * Keeps one translator for the whole application and swaps its catalogue when the language
 * changes.
 */
#include "utili18n.h"

#include "journal.h"

#include <QCoreApplication>
#include <QLocale>
#include <QTranslator>

namespace Util {

I18N::I18N()
    : m_translator(new QTranslator(this))
{
}

I18N *I18N::instance()
{
    static I18N *s_instance = nullptr;
    if (!s_instance) {
        s_instance = new I18N;
        if (QCoreApplication::instance())
            s_instance->setParent(QCoreApplication::instance());
        connect(s_instance, &QObject::destroyed, [] { s_instance = nullptr; });
    }
    return s_instance;
}

bool I18N::setLanguage(bool reload, int language)
{
    outside::Journal::record(QStringLiteral("common"), QStringLiteral("Util::I18N::setLanguage"),
                             { QString::number(reload), QString::number(language) });
    // Without reload, the same language is not loaded again; the answer tells whether the last
    // load left a catalogue.
    if (language == m_language && !reload)
        return !m_translator->isEmpty();
    // Stored before the load, so language() gives the requested language even when its catalogue
    // is missing.
    m_language = language;
    // The old catalogue leaves first; if the load fails, this translator stays uninstalled.
    QCoreApplication::removeTranslator(m_translator);
    const QString file = language == QLocale::Chinese ? QStringLiteral(":/i18n/zh.qm")
                                                      : QStringLiteral(":/i18n/en.qm");
    if (!m_translator->load(file))
        return false;
    return QCoreApplication::installTranslator(m_translator);
}

} // namespace Util
