/*
 * Builds a column with one row per definition, all in the constructor. The part's label is
 * repeated in each row, and an empty list leaves the widget without rows.
 */
#include "translatespeechitem.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace kivqplayer {

TranslateSpeechItem::TranslateSpeechItem(const QString &type, const QList<QString> &definitions,
                                         QWidget *parent)
    : QFrame(parent)
{
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);
    for (const QString &definition : definitions) {
        auto *label = new QLabel(type);
        label->setObjectName(QStringLiteral("type"));
        label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        label->setIndent(0);
        auto *value = new QLabel;
        value->setObjectName(QStringLiteral("value"));
        value->setTextFormat(Qt::RichText);
        // arg replaces %1 alone, because the percent sign in 115% has no digit after it. The text
        // format is set to rich text, so the definition is read as markup too.
        value->setText(QStringLiteral("<p style='line-height:115%;'>%1</p>").arg(definition));
        value->setWordWrap(true);
        value->setIndent(0);
        value->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        auto *row = new QHBoxLayout;
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(7);
        row->addWidget(label, 0, Qt::AlignLeft | Qt::AlignTop);
        // The stretch of 1 gives the definition the width that the label leaves, and it wraps
        // within that.
        row->addWidget(value, 1, Qt::AlignLeft | Qt::AlignTop);
        column->addLayout(row);
    }
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Minimum);
    adjustSize();
}

} // namespace kivqplayer
