#pragma once

#include <QObject>

class QTranslator;

namespace Util {

// The application language: ":/i18n/zh.qm" for Chinese, ":/i18n/en.qm" otherwise.
class I18N : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(I18N)

public:
    static I18N *instance();

    // language is a QLocale::Language; reload asks for the catalogue again even when the
    // language did not change. True when a catalogue is installed.
    bool setLanguage(bool reload, int language);
    int language() const { return m_language; }

private:
    I18N();

    QTranslator *m_translator;
    int m_language = -1;
};

} // namespace Util
