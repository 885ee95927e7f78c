/*
 * Lays out the page shown when a school is finished: a back button, a picture, a sentence around
 * the school's name and a button to other schools, stacked in one column. The widgets are built
 * once in the constructor, and setFinishedName fills in the name afterwards. Both clicks are only
 * turned into the signals goBack and chooseCompany, so the owner decides which page comes next.
 */
#include "formfinishlearn.h"

#include "basewidgets.h"
#include "schoolbackbutton.h"
#include "styledwidgets.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const char kInk[] = "color:rgba(47,55,66,1);";

// A row of the form with its contents centred by stretches.
QHBoxLayout *centredRow(QWidget *row)
{
    // Only the leading stretch is added here; the caller adds the contents and then a closing
    // stretch, without which the row would sit at the right edge.
    auto *layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addStretch();
    return layout;
}

} // namespace

FormFinishLearn::FormFinishLearn(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("FormFinishLearn"));
    resize(370, 520);
    auto *layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->setContentsMargins(0, 0, 0, 0);

    auto *top = new QWidget(this);
    top->setObjectName(QStringLiteral("widget"));
    top->setFixedHeight(55);
    QPushButton *back = makeSchoolBackButton(top);
    layout->addWidget(top);

    auto *pictureRow = new QWidget(this);
    pictureRow->setObjectName(QStringLiteral("widget_2"));
    auto *picture = new QLabel(pictureRow);
    picture->setObjectName(QStringLiteral("label"));
    picture->setFixedSize(175, 154);
    picture->setStyleSheet(QStringLiteral("image:url(:/res/login/finish.png);"));
    QHBoxLayout *pictureLayout = centredRow(pictureRow);
    pictureLayout->addWidget(picture);
    pictureLayout->addStretch();
    layout->addWidget(pictureRow);

    auto *sentence = new QWidget(this);
    sentence->setObjectName(QStringLiteral("widget_3"));
    sentence->setMinimumHeight(26);
    QHBoxLayout *words = centredRow(sentence);
    words->setSpacing(3);
    auto *before = new PlatformLabelBig2(sentence);
    before->setObjectName(QStringLiteral("label_4"));
    before->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    before->setText(tr("你已完成"));
    auto *name = new PlatformElidedLabelBig2(sentence);
    name->setObjectName(QStringLiteral("label_2"));
    name->setFixedHeight(26);
    name->setAlignment(Qt::AlignCenter);
    // Kept as a member because the name is not known until setFinishedName; the words around it
    // stay fixed.
    m_name = name;
    auto *after = new PlatformLabelBig2(sentence);
    after->setObjectName(QStringLiteral("label_3"));
    after->setText(tr("的学习"));
    // The list's type is spelled out because the three pointers differ in type and would not be
    // deduced. Its order is the reading order: with the name A the row says 你已完成A的学习.
    for (QLabel *label : std::initializer_list<QLabel *> { before, m_name, after }) {
        label->setStyleSheet(QLatin1String(kInk));
        words->addWidget(label);
    }
    words->addStretch();
    layout->addWidget(sentence);

    // This stretch and the one after the button row share the spare height, which keeps the button
    // clear of the bottom edge.
    layout->addStretch();
    auto *buttonRow = new QWidget(this);
    auto *choose = new PlatformPushButtonBig(buttonRow);
    choose->setObjectName(QStringLiteral("pushButton"));
    choose->setFixedSize(136, 36);
    choose->setText(tr("进入其他学校"));
    choose->setStyleSheet(QStringLiteral(
        "QPushButton{background:rgba(47,90,255,1);border-radius:18px;border:none;color:white;}"
        "QPushButton:hover{background:rgba(80,116,255,1);}"));
    QHBoxLayout *buttonLayout = centredRow(buttonRow);
    buttonLayout->addWidget(choose);
    buttonLayout->addStretch();
    layout->addWidget(buttonRow);
    layout->addStretch();

    connect(back, &QPushButton::clicked, this, &FormFinishLearn::on_backBtn_clicked);
    connect(choose, &QPushButton::clicked, this, &FormFinishLearn::on_pushButton_clicked);
}

void FormFinishLearn::setFinishedName(const QString &name)
{
    m_name->setText(name);
    m_name->setToolTip(name);
}

void FormFinishLearn::on_backBtn_clicked()
{
    emit goBack();
}

void FormFinishLearn::on_pushButton_clicked()
{
    emit chooseCompany();
}
