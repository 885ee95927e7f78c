#pragma once

#include <QObject>
#include <QRect>

#include <memory>

class CustomTitleView;
struct TitleWindowRecord;

// Where the buttons sit vertically in the title area; any other value means the bottom.
enum CustomTitleBtnVertLayout : int {
    CustomTitleBtnVertTop = 0,
    CustomTitleBtnVertCenter = 1,
    CustomTitleBtnVertBottom = 2
};

// The title area of a window: its close, miniaturize and zoom buttons taken out of the
// system's title bar and laid out at a position, height and spacing the owner chooses. A
// child of the window widget. Title style bits: 2 close, 4 miniaturize, 8 zoom.
class CustomTitleBarMac : public QObject
{
    Q_OBJECT
    Q_DISABLE_COPY(CustomTitleBarMac)

public:
    enum { StyleClose = 2, StyleMiniaturize = 4, StyleZoom = 8 };

    explicit CustomTitleBarMac(QWidget *window);
    ~CustomTitleBarMac() override;

    void setTitleStyle(unsigned style);
    unsigned getTitleStyle() const { return m_titleStyle; }
    void setTitleButtonSpace(int space);
    void setTitlebarBeginPos(int position);
    void setTitleBarHeight(int height);
    void setTitleButtonVertLayout(CustomTitleBtnVertLayout layout);
    // Creates the title area on the first call; owners set position and height first.
    void applyTitleSetting();

    void updateTitleButtons();
    void calculateTitlebarSize();
    void createTitlebar();
    void layoutTitleButtons();
    void updateLayout() { layoutTitleButtons(); }
    void checkTitleButtonLayout();
    void checkWindowDeviceRatio();
    // The title area's frame; null before it exists.
    QRect getTitleViewRect() const;
    int titleBarWidth() const { return m_titleBarWidth; }

    // The title area's rules and the window as it sees it; null before the area exists.
    CustomTitleView *titleView() const;
    const TitleWindowRecord &windowRecord() const;
    // The widget of a standard button (0 close, 1 miniaturize, 2 zoom) when the style shows
    // it, else null.
    QWidget *titleButton(int which) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct Native;

    QWidget *m_window;
    double m_ratio = 0;
    unsigned m_titleStyle = 0;
    int m_buttonSpace = 10;
    int m_beginPos = 10;
    int m_titleBarWidth = 0;
    int m_barHeight = 30;
    CustomTitleBtnVertLayout m_vertLayout = CustomTitleBtnVertCenter;
    std::unique_ptr<Native> m_native;
};
