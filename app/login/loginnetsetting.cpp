/*
 * Lets the user choose, test and store the proxy used for connecting. Values flow from the global
 * store into the fields when a type is shown, and back when OK is pressed, after which the network
 * proxy is set up again. A test sends the text now in the fields to the kernel without storing it
 * first, and the outcome comes back through an observer callback. The form does not close itself
 * but emits a signal for its owner.
 */
#include "loginnetsetting.h"

#include "basewidgets.h"
#include "commonmessagebox.h"
#include "elidedlabel.h"
#include "iuserstore.h"
#include "kernelref.h"
#include "styledwidgets.h"
#include "urlentries.h"
#include "utildata.h"
#include "utilvnbase.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

// The proxy test uses this port together with the first login address as its target.
const quint16 kLoginServerPort = 4123;

QLabel *gridLabel(const QString &text, QWidget *parent)
{
    auto *label = new ElidedLabel(parent);
    label->setText(text);
    label->setFixedWidth(40);
    label->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return label;
}

// The object name is more than a label: connectSlotsByName() joins it to slots such as
// on_lineEdit_Addr_textChanged().
PlatformLineEditNormal *field(const char *name, int width, QWidget *parent)
{
    auto *edit = new PlatformLineEditNormal(parent);
    edit->setObjectName(QLatin1String(name));
    edit->setFixedWidth(width);
    return edit;
}

QPushButton *bigButton(const char *name, const QString &text, QWidget *parent)
{
    auto *button = new PlatformPushButtonBig(parent);
    button->setObjectName(QLatin1String(name));
    button->setText(text);
    button->setFixedSize(120, 40);
    button->setFlat(true);
    return button;
}

} // namespace

// The order matters: the widgets are created and named, then the slots are connected by name, then
// the types are filled in, and only then is the stored type shown.
LoginNetSetting::LoginNetSetting(QWidget *parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("LoginNetSetting"));
    resize(460, 306);
    // Minimum and maximum together fix the width at 460 and let the height vary from 300 to 306.
    setMinimumSize(460, 300);
    setMaximumSize(460, 306);
    setWindowTitle(tr("Form"));
    auto *main = new QVBoxLayout(this);
    main->setContentsMargins(20, 25, 20, main->contentsMargins().bottom());
    auto *content = new QVBoxLayout;
    content->setSpacing(6);
    auto *method = new QLabel(tr("Connecting type:"), this);
    method->setObjectName(QStringLiteral("connectMethod"));
    method->setMinimumHeight(25);
    content->addWidget(method);
    auto *grid = new QGridLayout;
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(0);
    grid->setVerticalSpacing(16);
    m_kind = new PlatformComboBoxNormal(this);
    m_kind->setObjectName(QStringLiteral("comboBox_ProxyType"));
    m_kind->setFixedWidth(110);
    m_address = field("lineEdit_Addr", 80, this);
    m_port = field("lineEdit_Port", 90, this);
    m_user = field("lineEdit_UserName", 110, this);
    m_password = field("lineEdit_Passwd", 80, this);
    m_password->setEchoMode(QLineEdit::Password);
    m_domain = field("lineEdit_Domain", 90, this);
    grid->addWidget(gridLabel(tr("Type:"), this), 0, 0);
    grid->addWidget(m_kind, 0, 1);
    grid->addWidget(gridLabel(tr("Addr:"), this), 0, 2);
    grid->addWidget(m_address, 0, 3);
    grid->addWidget(gridLabel(tr("Port:"), this), 0, 4);
    grid->addWidget(m_port, 0, 5);
    grid->addWidget(gridLabel(tr("UserName:"), this), 1, 0);
    grid->addWidget(m_user, 1, 1);
    grid->addWidget(gridLabel(tr("Password:"), this), 1, 2);
    grid->addWidget(m_password, 1, 3);
    grid->addWidget(gridLabel(tr("Domain:"), this), 1, 4);
    grid->addWidget(m_domain, 1, 5);
    content->addLayout(grid);
    auto *testArea = new QHBoxLayout;
    testArea->setSpacing(10);
    testArea->setContentsMargins(0, 10, 0, 20);
    testArea->addStretch();
    m_test = new PlatformPushButtonNormal(this);
    m_test->setObjectName(QStringLiteral("pushButton_Test"));
    m_test->setText(tr("Test"));
    m_test->setFixedWidth(60);
    m_test->setCursor(Qt::PointingHandCursor);
    m_test->setStyleSheet(QStringLiteral(
        "QPushButton{border:1px solid #dedede;border-radius:3px;padding:2px;"
        "background-color:white;color:rgb(51,51,51);}"
        "QPushButton:hover{background-color:rgb(246,246,246);color:rgb(0,120,216);}"
        "QPushButton:disabled{border:none;color:white;background-color:rgb(204,204,204);}"));
    testArea->addWidget(m_test);
    content->addLayout(testArea);
    main->addLayout(content);
    auto *bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    bottom->addStretch();
    m_cancel = bigButton("btnClose", tr("Cancel"), this);
    m_cancel->setStyleSheet(QStringLiteral(
        "QPushButton{background-color:white;border:1px solid #CFD4DB;border-radius:20px;"
        "color:#687583;}QPushButton:hover,QPushButton:disabled{background-color:#CFD4DB;}"));
    m_confirm = bigButton("btnConfirm", tr("OK"), this);
    m_confirm->setStyleSheet(
        QStringLiteral("QPushButton{background-color:#49b849;border-radius:20px;color:white;}"
                       "QPushButton:hover{background-color:#7DCE7D;}"
                       "QPushButton:disabled{background-color:#CFD4DB;}"));
    bottom->addWidget(m_cancel);
    bottom->addSpacing(16);
    bottom->addWidget(m_confirm);
    main->addLayout(bottom);
    // Matches the on_<object>_<signal> slots with the children that exist and are named by now. A
    // widget added or named after this call, or renamed without its slot, would not be connected.
    QMetaObject::connectSlotsByName(this);

    connect(m_cancel, &QPushButton::clicked, this,
            [this] { emit clostNetWidget(m_currentLogin != 0); });
    connect(m_confirm, &QPushButton::clicked, this, &LoginNetSetting::clickConfirm);
    // The rows have to be in place before showProxyType(), which looks up the row of a type.
    // Filling the box does not emit activated, so nothing is written to the store here.
    insertProxyTypeItem(0, tr("Do not use proxy"), ProxyNone);
    insertProxyTypeItem(1, tr("HTTP proxy"), ProxyHttp);
    insertProxyTypeItem(2, tr("SOCKS5 proxy"), ProxySocks5);
    if (KernelRef<IGlobalStore> store { Util::Data::getFileModuleGlobal() })
        showProxyType(eProxyType(store->getProxyType()));
    if (KernelRef<IMessageNetseting> net { vn::UtilVnBase::getMessageNetseting() })
        net->addObserver(this);
}

LoginNetSetting::~LoginNetSetting()
{
    // The kernel was given a raw pointer to this form, so it has to be taken back before the form
    // is gone.
    if (KernelRef<IMessageNetseting> net { vn::UtilVnBase::getMessageNetseting() })
        net->removeObserver(this);
}

// The type is kept as item data and also in a map from type to row. Row numbers and type values
// may therefore differ, as long as both entries are made together here.
void LoginNetSetting::insertProxyTypeItem(int row, const QString &text, eProxyType kind)
{
    m_kind->insertItem(row, text, int(kind));
    m_kindRows.insert(int(kind), row);
}

eProxyType LoginNetSetting::currentKind() const
{
    return eProxyType(m_kind->currentData().toInt());
}

// Selects the type in the box and refills the fields from the store. Text typed but not stored is
// lost when the type changes. Without a store the form is left as it is.
void LoginNetSetting::showProxyType(eProxyType kind)
{
    KernelRef<IGlobalStore> store { Util::Data::getFileModuleGlobal() };
    if (!store)
        return;
    // A type that has no row, such as an unknown stored value, falls back to row 0.
    if (currentKind() != kind)
        m_kind->setCurrentIndex(m_kindRows.value(int(kind), 0));
    // For these values there is no proxy to describe, so the fields are emptied and locked. Empty
    // address and port fields also keep the test button off.
    const bool none = kind == 0 || kind == 1;
    for (PlatformLineEditNormal *edit : { m_address, m_port, m_user, m_password, m_domain }) {
        edit->setEnabled(!none);
        if (none)
            edit->clear();
    }
    if (!none) {
        // The loop above enabled the domain field too, so it is set again here: it applies to HTTP
        // alone and is emptied for other types.
        m_domain->setEnabled(kind == ProxyHttp);
        m_domain->setText(kind == ProxyHttp ? QString::fromUtf8(store->getProxyDomain())
                                            : QString());
        // Address, port, user and password are stored per type, so switching between HTTP and
        // SOCKS5 brings up the values of each.
        m_address->setText(QString::fromUtf8(store->getProxyAddress(kind)));
        m_port->setText(QString::fromUtf8(store->getProxyPort(kind)));
        m_user->setText(QString::fromUtf8(store->getProxyUser(kind)));
        m_password->setText(QString::fromUtf8(store->getProxyPassword(kind)));
    }
    // Called explicitly because textChanged stays silent when the new text equals the old one.
    updateTestBtnStatus();
}

void LoginNetSetting::updateTestBtnStatus()
{
    // Needs an address and a port and no test under way. An address with an empty port, for
    // example, leaves the button off.
    m_test->setEnabled(!m_testing && !m_address->text().isEmpty() && !m_port->text().isEmpty());
}

void LoginNetSetting::on_lineEdit_Addr_textChanged(const QString &)
{
    updateTestBtnStatus();
}

void LoginNetSetting::on_lineEdit_Port_textChanged(const QString &)
{
    updateTestBtnStatus();
}

// activated is emitted for a choice made by the user and not for setCurrentIndex(), so showing a
// stored type does not write it back. The choice itself is stored right away, before OK is
// pressed.
void LoginNetSetting::on_comboBox_ProxyType_activated(int index)
{
    const eProxyType kind = eProxyType(m_kind->itemData(index).toInt());
    showProxyType(kind);
    if (KernelRef<IGlobalStore> store { Util::Data::getFileModuleGlobal() })
        store->setProxyType(kind);
}

void LoginNetSetting::on_pushButton_Test_clicked()
{
    KernelRef<IMessageNetseting> net { vn::UtilVnBase::getMessageNetseting() };
    if (!net)
        return;
    const int started = net->testProxy(currentKind(), UrlEntries::getLoginAutoFirstAddr().toUtf8(),
                                       kLoginServerPort, m_address->text().toUtf8(),
                                       quint16(m_port->text().toUInt()), m_user->text().toUtf8(),
                                       m_password->text().toUtf8());
    // -1 means the test did not start. The failure is shown at once and the button stays usable,
    // as m_testing has not been set.
    if (started == -1) {
        showResult(false);
        return;
    }
    // Keeps the button off until OnTest() reports, so that a second test cannot be started
    // meanwhile.
    m_testing = true;
    updateTestBtnStatus();
}

// The kernel's report of a finished test: -1 is a failure, and other values count as connected.
void LoginNetSetting::OnTest(int result)
{
    m_testing = false;
    updateTestBtnStatus();
    showResult(result != -1);
}

void LoginNetSetting::showResult(bool connected)
{
    auto *box = new CommonMessageBox(window(), CommonMessageBox::Alert);
    box->setText(connected ? tr("Successfully connected to proxy server.")
                           : tr("Can't connect to proxy server."));
    box->showModal();
}

void LoginNetSetting::clickConfirm()
{
    save();
    // Emitted also when save() found no store, so the button closes the form either way.
    emit clostNetWidget(m_currentLogin != 0);
}

void LoginNetSetting::save()
{
    const eProxyType kind = currentKind();
    KernelRef<IGlobalStore> store { Util::Data::getFileModuleGlobal() };
    if (!store)
        return;
    // The values are written under the current type, so saving an HTTP proxy leaves the stored
    // SOCKS5 values alone.
    store->setProxyAddress(kind, m_address->text().toUtf8());
    store->setProxyPort(kind, m_port->text().toUtf8());
    store->setProxyUser(kind, m_user->text().toUtf8());
    store->setProxyPassword(kind, m_password->text().toUtf8());
    store->setProxyType(kind);
    // Comes last, so that the new values are already in the store when the network proxy is set
    // up.
    vn::UtilVnBase::initNetProxy();
}

void LoginNetSetting::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    emit onNotifyChangeSize(false, width(), height());
}

void LoginNetSetting::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A form shown again at its old size gets no resize event, so its size is announced here as
    // well as in resizeEvent().
    emit onNotifyChangeSize(false, width(), height());
}
