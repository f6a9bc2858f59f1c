#pragma once

class QLabel;
class QProgressBar;
class QWidget;

// Widget tree of the update window: a picture covering the whole window and a
// progress bar laid over it. The window is made frameless and shown by setupUi.
class UpdaterUI
{
public:
    QWidget *centralwidget = nullptr;
    QLabel *label = nullptr;
    QProgressBar *progressBar = nullptr;

    void setupUi(QWidget *MainWindow);
    void retranslateUi(QWidget *MainWindow);
};
