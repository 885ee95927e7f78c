#pragma once

#include "animationdialogpopuplayer.h"
#include "dialogpopupevents.h"

#include <QObject>
#include <QPointer>

class QWidget;

// Shows a dialog inside a host widget with an animation: the dialog's picture moves into
// place over a picture of the host, then the real dialog takes its place. One pop-up per
// object; the parent owns it.
class AnimationDialogPopup : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(AnimationDialogPopup)

public:
    explicit AnimationDialogPopup(QObject *parent = nullptr);
    ~AnimationDialogPopup() override;

    // Nothing while the dialog of an earlier call still exists, or without host or dialog.
    void startPopup(QWidget *host, QWidget *dialog, DialogPopupType type);
    AnimationDialogPopupLayer *layer() const { return m_layer; }

signals:
    void dialogPopupStarted();
    void dialogPopupFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void finishPopup();
    void centreDialog();

    QPointer<QWidget> m_host;
    QPointer<QWidget> m_dialog;
    DialogPopupType m_type = DialogPopupRiseFromBottom;
    QPointer<AnimationDialogPopupLayer> m_layer;
};
