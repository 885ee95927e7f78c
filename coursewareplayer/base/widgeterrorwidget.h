#pragma once

#include <QFrame>

class QLabel;

namespace kivqbase {

// The panel over a web widget that cannot be shown: a picture, a text and the skip and
// reload actions. Object names for the style sheet: "widget_error", "picture", "text",
// "skip_btn", "reload_btn".
class WidgetErrorWidget : public QFrame
{
    Q_OBJECT
    Q_DISABLE_COPY(WidgetErrorWidget)

public:
    explicit WidgetErrorWidget(QWidget *parent = nullptr);

    // A file or resource path; a picture that cannot be read leaves the picture empty.
    void setPixmap(const QString &path);
    void setText(const QString &text);

signals:
    void skipRequested();
    void reloadRequested();

private:
    QLabel *m_picture;
    QLabel *m_text;
};

} // namespace kivqbase
