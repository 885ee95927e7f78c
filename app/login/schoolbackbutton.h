#pragma once

class QPushButton;
class QWidget;

// The back button in the top left corner of the school pages.
QPushButton *makeSchoolBackButton(QWidget *parent);
