#include "layout/updaterUI.h"

#include <QCoreApplication>
#include <QLabel>
#include <QMetaObject>
#include <QPixmap>
#include <QProgressBar>
#include <QVariant>
#include <QWidget>

void UpdaterUI::setupUi(QWidget *MainWindow)
{
    MainWindow->setObjectName(QString::fromUtf8("MainWindow"));
    MainWindow->resize(700, 600);

    centralwidget = new QWidget(MainWindow);
    centralwidget->setObjectName(QString::fromUtf8("centralwidget"));
    centralwidget->setGeometry(QRect(0, 0, 700, 600));

    label = new QLabel(centralwidget);
    label->setGeometry(QRect(0, 0, 700, 600));
    label->setText(QString());
    label->setObjectName(QString::fromUtf8("label"));
    // A missing or unreadable picture gives a null pixmap: the label stays empty.
    label->setPixmap(QPixmap(QString::fromUtf8("./updateimage.jpg")));

    progressBar = new QProgressBar(centralwidget);
    progressBar->setGeometry(QRect(60, 410, 600, 61));
    progressBar->setProperty("value", QVariant(24));
    progressBar->setObjectName(QString::fromUtf8("progressBar"));

    retranslateUi(MainWindow);
    QMetaObject::connectSlotsByName(MainWindow);

    // Changing the flags hides a visible window, so the flags come before show().
    MainWindow->setWindowFlags(MainWindow->windowFlags() | Qt::FramelessWindowHint);
    MainWindow->show();
}

void UpdaterUI::retranslateUi(QWidget *MainWindow)
{
    MainWindow->setWindowTitle(QCoreApplication::translate("MainWindow", "MainWindow"));
}
