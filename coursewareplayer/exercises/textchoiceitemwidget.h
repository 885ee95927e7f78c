#pragma once

#include "choiceitemwidget.h"

class QCheckBox;
class QLabel;

namespace kivqplayer {

class TextEdit;

// A text option: its letter, its text and the check box that answers with it. Its editor
// grows a line of 50 for every width it overflows; an option laid out 744 or wider asks the
// view to make every option that wide. GUI thread only.
class TextChoiceItemWidget : public ChoiceItemWidget
{
    Q_OBJECT
    Q_DISABLE_COPY(TextChoiceItemWidget)

public:
    static constexpr int kNarrowWidth = 380;
    static constexpr int kLengthyWidth = 744;

    // Right when the state is checked; the check box starts unchecked all the same.
    TextChoiceItemWidget(int index, Qt::CheckState state, QWidget *parent);

    void setText(const QString &html);
    // Empty while the plain text is.
    QString text() const;
    virtual void setIndex(int index);
    int index() const { return m_index; }
    void setReadOnly(bool readOnly);
    bool isChecked() const;
    void setState(Qt::CheckState state);
    void setItemLengthy(bool lengthy);
    bool isItemLengthy() const { return m_lengthy; }

    QLabel *indexLabel() const { return m_indexLabel; }
    TextEdit *textEdit() const { return m_text; }
    QCheckBox *checkBox() const { return m_check; }

    QSize minimumSizeHint() const override;
    QSize sizeHint() const override { return minimumSizeHint(); }

signals:
    void clicked();
    void contentSizeChanged(bool lengthy);

protected:
    void onSelectedChanged() override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int oneLineWidth() const { return m_oneLineWidth; }
    void onDocumentSizeChanged();

    QFrame *m_bg;
    QLabel *m_indexLabel;
    TextEdit *m_text;
    QCheckBox *m_check;
    bool m_lengthy = false;
    int m_index;
    // The plain text's width on one line, measured once per change of the text.
    int m_oneLineWidth = 0;
    bool m_fitting = false;
};

} // namespace kivqplayer
