#pragma once

#include <QStackedLayout>

// Pages replaced in a stack: such a page (or a widget in it) may be a kernel observer whose
// completion is running right now, so it leaves the stack and sight at once and memory only
// once control is back in the event loop.
namespace retiredpage {

template<typename Page> void retire(QStackedLayout *stack, Page *&page)
{
    if (!page)
        return;
    stack->removeWidget(page);
    page->hide();
    page->deleteLater();
    page = nullptr;
}

// Retires the page and shows a new one of its kind in its place.
template<typename Page> void replace(QStackedLayout *stack, Page *&page, QWidget *parent)
{
    retire(stack, page);
    page = new Page(parent);
    stack->addWidget(page);
    stack->setCurrentWidget(page);
}

} // namespace retiredpage
