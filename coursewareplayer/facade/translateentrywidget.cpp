/*
 * Lays out one dictionary entry as a column of row widgets. setEntry first empties the column
 * through clear and then adds pronunciations, a gap, parts of speech and a final stretch that
 * keeps the rows at the top.
 */
#include "translateentrywidget.h"

#include "translatentry.h"
#include "translatepronounceitem.h"
#include "translatespeechitem.h"

#include <QVBoxLayout>

namespace kivqplayer {

TranslateEntryWidget::TranslateEntryWidget(QWidget *parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
{
    setAutoFillBackground(false);
    m_layout->setContentsMargins(14, 0, 0, 0);
    m_layout->setSpacing(10);
}

void TranslateEntryWidget::setEntry(const TranslatEntry &entry)
{
    clear();
    const auto add = [this](QWidget *row) {
        m_layout->addWidget(row);
        // A child added to a parent already on screen starts hidden, and a layout gives hidden
        // rows no room. Showing it now lets a caller measure the right height straight after
        // setEntry.
        if (isVisible())
            row->show();
    };
    for (const TranslatPronounce &pronounce : entry.pronounces)
        add(new TranslatePronounceItem(pronounce.audioUrl, pronounce.value, pronounce.type, this));
    m_layout->addSpacing(8);
    for (const TranslatPartOfSpeech &speech : entry.partOfSpeeches)
        add(new TranslateSpeechItem(speech.typeString, speech.definitions, this));
    m_layout->addStretch(1);
}

void TranslateEntryWidget::clear()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *row = item->widget()) {
            // A playing row falls silent now, not when it is finally deleted.
            if (auto *pronounce = qobject_cast<TranslatePronounceItem *>(row))
                pronounce->stopAudio();
            row->hide();
            // The row outlives this call, so it was hidden above; deleting the layout item does
            // not delete its widget.
            row->deleteLater();
        }
        delete item;
    }
}

} // namespace kivqplayer
