#include "mainformpage.h"

#include "kswebcombinationwidget.h"

QWidget *makeMainFormPage(QWidget *parent, const QString &url)
{
    auto *page = new KsWebCombinationWidget(parent);
    page->setObjectName(QStringLiteral("mainFormPage"));
    page->load(url, true);
    return page;
}
