#pragma once

#include <QPushButton>
#include <QString>

namespace qcorvane {

// A push button the keyboard cannot press, whose icon follows the pointer: normalIcon, and
// hoverIcon while the pointer is over it. Style sheets set both as qproperty-normalIcon and
// qproperty-hoverIcon (file or resource paths).
class PushButton : public QPushButton
{
    Q_OBJECT
    Q_PROPERTY(QString normalIcon READ normalIcon WRITE setNormalIcon)
    Q_PROPERTY(QString hoverIcon READ hoverIcon WRITE setHoverIcon)

public:
    explicit PushButton(QWidget *parent = nullptr);

    QString normalIcon() const { return m_normalIcon; }
    // Also shows it at once.
    void setNormalIcon(const QString &path);
    QString hoverIcon() const { return m_hoverIcon; }
    void setHoverIcon(const QString &path) { m_hoverIcon = path; }

protected:
    void enterEvent(QEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    QString m_normalIcon;
    QString m_hoverIcon;
};

} // namespace qcorvane
