#pragma once

class PlatformLabelNormal;
class PngMovie;
class QLabel;
class QWidget;

// The loading and failed pages of a KsWebCombinationWidget, with the object names the style
// sheets select.
class Ui_KsWebCombinationWidget
{
public:
    void setupUi(QWidget *form);

    QWidget *widgetLoading = nullptr;
    QWidget *widget_4 = nullptr;
    PngMovie *loadingMovie = nullptr;
    QWidget *widget_3 = nullptr;
    QLabel *label_5 = nullptr;
    QWidget *widgetFailed = nullptr;
    QWidget *widget = nullptr;
    QLabel *loadFailedPic = nullptr;
    QWidget *widget_2 = nullptr;
    QLabel *label_2 = nullptr;
    PlatformLabelNormal *label_4 = nullptr;
    PlatformLabelNormal *refreshPage = nullptr;
};
