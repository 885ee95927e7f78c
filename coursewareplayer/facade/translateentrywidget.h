#pragma once

#include <QFrame>

class QVBoxLayout;

namespace kivqplayer {

struct TranslatEntry;

// The dictionary popup's view of one entry: a row per pronunciation, then a block per part of
// speech. It keeps no copy of the entry; its height follows its width (height-for-width).
class TranslateEntryWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(TranslateEntryWidget)

public:
    explicit TranslateEntryWidget(QWidget *parent = nullptr);

    // Replaces the rows; removed rows stop their audio and go on return to the event loop.
    void setEntry(const TranslatEntry &entry);
    void clear();

private:
    QVBoxLayout *m_layout;
};

} // namespace kivqplayer
