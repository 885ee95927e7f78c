// The kit's windows as the X server shows them: drawn whole where no compositor runs (as on
// the test's Xvfb), translucent for their shadow where one does.
#include "dialog.h"
#include "lessonlistview.h"
#include "messagebox.h"
#include "screenpaint.h"
#include "windowtranslucency.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QX11Info>
#include <QtTest>

#include <xcb/xcb.h>

#include <functional>
#include <memory>

using namespace qcorvane;

using WindowMaker = std::function<QWidget *()>;
// The rows carry a function and not a window, so a window is made when its row runs, after the
// check for a compositor.
Q_DECLARE_METATYPE(WindowMaker)

namespace {

constexpr int kPaintWaitMs = 5000 * KIV_TEST_TIME_SCALE;

Dialog *dialogWithText(bool titleBar)
{
    auto *dialog = new Dialog(nullptr, Qt::MSWindowsFixedSizeDialogHint, titleBar, 8, 44);
    dialog->setWindowTitle(QStringLiteral("Corvane"));
    auto *layout = new QVBoxLayout(dialog->clientFrame());
    layout->addWidget(new QLabel(QStringLiteral("Are you sure to delete this download?")));
    return dialog;
}

// Stands in for a compositing manager: the owner of the screen's compositor selection.
class CompositorSelection
{
public:
    // A selection belongs to a window, so a 1 by 1 input-only window is made to hold it; it is not
    // mapped. The name ends in the screen number, _NET_WM_CM_S0 for screen 0.
    CompositorSelection()
        : m_connection(QX11Info::connection())
        , m_window(xcb_generate_id(m_connection))
    {
        const QByteArray name = "_NET_WM_CM_S" + QByteArray::number(QX11Info::appScreen());
        // xcb allocates the reply and leaves freeing it to the caller; the 0 has the atom made if
        // it does not exist yet.
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            m_connection, xcb_intern_atom(m_connection, 0, name.size(), name.constData()), nullptr);
        xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, m_window, QX11Info::appRootWindow(),
                          0, 0, 1, 1, 0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0,
                          nullptr);
        xcb_set_selection_owner(m_connection, m_window, atom->atom, XCB_CURRENT_TIME);
        free(atom);
        // xcb keeps requests in a buffer; without the flush the server might not learn of the new
        // owner while the test waits for it.
        xcb_flush(m_connection);
    }
    // Destroying the owner window makes the server drop the selection, so it needs no release of
    // its own; the flush sends the request at once.
    ~CompositorSelection()
    {
        xcb_destroy_window(m_connection, m_window);
        xcb_flush(m_connection);
    }
    // A copy would destroy the same window a second time.
    Q_DISABLE_COPY(CompositorSelection)

private:
    // Borrowed from Qt, so it is not closed here.
    xcb_connection_t *m_connection;
    xcb_window_t m_window;
};

} // namespace

class WindowFramesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { drawTextInGrey(); }

    void drawnWholeWithoutCompositor_data()
    {
        QTest::addColumn<WindowMaker>("make");

        QTest::newRow("dialog with title bar") << WindowMaker([] { return dialogWithText(true); });
        QTest::newRow("dialog without title bar")
            << WindowMaker([] { return dialogWithText(false); });
        QTest::newRow("message box") << WindowMaker([]() -> QWidget * {
            return new Messagebox(QStringLiteral("Corvane"), QStringLiteral("upload image error"),
                                  QMessageBox::Retry | QMessageBox::Cancel, QMessageBox::NoButton,
                                  nullptr, {});
        });
        QTest::newRow("lesson list pop-up") << WindowMaker([]() -> QWidget * {
            auto *popup = new LessonListView(nullptr, nullptr, nullptr, nullptr,
                                             Qt::Popup | Qt::FramelessWindowHint
                                                 | Qt::NoDropShadowWindowHint);
            // The band a host's shadow picture fills.
            popup->setStyleSheet(QStringLiteral("QFrame#shadow { margin: 8px; }"));
            return popup;
        });
    }
    void drawnWholeWithoutCompositor()
    {
        QFETCH(WindowMaker, make);

        // Translucency is settled when a window is made, so the absence of a compositor is checked
        // first and the attribute before show().
        QVERIFY(!translucentWindowsShown());
        std::unique_ptr<QWidget> window(make());
        QVERIFY(!window->testAttribute(Qt::WA_TranslucentBackground));
        QCOMPARE(window->property("translucent"), QVariant(false));
        window->resize(370, 200);
        window->show();
        QVERIFY(QTest::qWaitForWindowExposed(window.get()));
        QVERIFY2(drawnWhole(window.get(), kPaintWaitMs),
                 qPrintable(QString::number(blackPixels(screenUnder(window.get())))));
    }

    void translucentUnderACompositor()
    {
        {
            // The dialog is declared after the compositor and so is destroyed before it. The end
            // of the block gives up the selection, and the last check sees that this is noticed
            // too.
            CompositorSelection compositor;
            // The change of owner reaches the program through the X server and may take a while,
            // and a dialog made before it would be opaque.
            QTRY_VERIFY_WITH_TIMEOUT(translucentWindowsShown(), kPaintWaitMs);
            const std::unique_ptr<QWidget> dialog(dialogWithText(true));
            QVERIFY(dialog->testAttribute(Qt::WA_TranslucentBackground));
            QCOMPARE(dialog->property("translucent"), QVariant(true));
        }
        QTRY_VERIFY_WITH_TIMEOUT(!translucentWindowsShown(), kPaintWaitMs);
    }
};

QTEST_MAIN(WindowFramesTest)
#include "tst_windowframes.moc"
