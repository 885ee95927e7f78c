#pragma once

#include "basewidgets.h"
#include "elidedlabel.h"
#include "fontpoints.h"
#include "platformlineeditbase.h"

#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>

// The forms' labels, buttons, check boxes, combo boxes and line edits: each the application
// font plus its fixed number of points (the number in its name, Normal 0), kept after every
// style-sheet change made through the styled type.

class PlatformLabelBig2 : public PlatformLabelBase
{
    Q_OBJECT

public:
    explicit PlatformLabelBig2(QWidget *parent = nullptr);
    void setStyleSheet(const QString &styleSheet);
};

class PlatformLabelBig3 : public PlatformLabelBase
{
    Q_OBJECT

public:
    explicit PlatformLabelBig3(QWidget *parent = nullptr);
    void setStyleSheet(const QString &styleSheet);
};

using PlatformElidedLabelNormal = FontPoints<ElidedLabel, 0>;
using PlatformElidedLabelBig2 = FontPoints<ElidedLabel, 2>;
using PlatformElidedLabelBig3 = FontPoints<ElidedLabel, 3>;
using PlatformElidedLabelBig4 = FontPoints<ElidedLabel, 4>;

class PlatformCheckBoxBig : public FontPoints<QCheckBox, 1>
{
public:
    explicit PlatformCheckBoxBig(QWidget *parent = nullptr);
};

class PlatformPushButtonNormal : public FontPoints<QPushButton, 0>
{
public:
    explicit PlatformPushButtonNormal(QWidget *parent = nullptr);
};

class PlatformComboBoxNormal : public FontPoints<QComboBox, 0>
{
public:
    explicit PlatformComboBoxNormal(QWidget *parent = nullptr);
};

class PlatformLineEditNormal : public PlatformLineEditBase
{
public:
    explicit PlatformLineEditNormal(QWidget *parent = nullptr);
    PlatformLineEditNormal(const QString &text, QWidget *parent);
    void setStyleSheet(const QString &styleSheet);

protected:
    void initImpl() override;
};
