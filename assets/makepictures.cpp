// Paints the program's own stand-in pictures and saves them into the folder
// given as the only argument: the window icon, the two picture buttons of the
// keyword page and the background of the update window.
#include <QDir>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <cstdio>

namespace {

QFont boldFont(int pixelSize)
{
    QFont font(QStringLiteral("DejaVu Sans"));
    // A size in pixels rather than points keeps the lettering the same height whatever screen
    // resolution Qt reports.
    font.setPixelSize(pixelSize);
    font.setBold(true);
    return font;
}

QImage windowIcon()
{
    QImage image(64, 64, QImage::Format_ARGB32);
    // A new QImage holds uninitialised pixels, so the fill has to come before any painting; the
    // alpha format lets the area outside the rounded corners stay transparent.
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(4, 206, 92));
    p.drawRoundedRect(QRectF(2, 2, 60, 60), 12, 12);
    p.setBrush(Qt::white);
    p.drawRect(QRectF(14, 14, 36, 9)); // a plain "T"
    // The stem spans x 27 to 37 and the bar x 14 to 50, so both are centred on 32, the middle of
    // the icon.
    p.drawRect(QRectF(27, 14, 10, 36));
    return image;
}

QImage guidePicture()
{
    QImage image(120, 100, QImage::Format_RGB32);
    image.fill(QColor(58, 57, 255));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // An open book.
    p.setPen(QPen(QColor(30, 30, 140), 2));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(22, 14, 38, 50));
    p.drawRect(QRectF(60, 14, 38, 50));
    // Draws text lines at y 24, 32, 40 and 48; the next step, 56, ends the loop, leaving a margin
    // above the page bottom at 64.
    for (int y = 24; y <= 54; y += 8) {
        p.drawLine(QPointF(28, y), QPointF(54, y));
        p.drawLine(QPointF(66, y), QPointF(92, y));
    }
    p.setPen(Qt::white);
    p.setFont(boldFont(16));
    p.drawText(QRectF(0, 68, 120, 28), Qt::AlignCenter, QStringLiteral("GUIDE"));
    return image;
}

QImage askPicture()
{
    QImage image(120, 100, QImage::Format_RGB32);
    image.fill(QColor(250, 225, 1));
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    // A speech bubble.
    QPainterPath bubble;
    bubble.addEllipse(QRectF(20, 10, 80, 54));
    QPainterPath tail;
    tail.moveTo(38, 56);
    tail.lineTo(30, 74);
    tail.lineTo(54, 60);
    tail.closeSubpath();
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(60, 30, 30));
    // Merging the tail into the ellipse gives one outline. Under the path's default odd-even fill,
    // two overlapping subpaths would leave a hole where they cross.
    p.drawPath(bubble.united(tail));
    p.setPen(QColor(250, 225, 1));
    p.setFont(boldFont(20));
    p.drawText(QRectF(20, 10, 80, 54), Qt::AlignCenter, QStringLiteral("?"));
    p.setPen(QColor(60, 30, 30));
    p.setFont(boldFont(16));
    p.drawText(QRectF(0, 72, 120, 26), Qt::AlignCenter, QStringLiteral("ASK"));
    return image;
}

QImage updatePicture()
{
    QImage image(700, 600, QImage::Format_RGB32);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    QLinearGradient sky(0, 0, 0, 600);
    sky.setColorAt(0, QColor(40, 44, 60));
    sky.setColorAt(1, QColor(91, 91, 91));
    // Covers every pixel, so this image needs no separate fill first.
    p.fillRect(image.rect(), sky);
    // A downward arrow into a tray.
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(4, 206, 92));
    // The shaft ends at y 220, ten pixels inside the head that starts at 210, so no gap shows
    // between them.
    p.drawRect(QRectF(325, 90, 50, 130));
    QPolygonF head;
    head << QPointF(280, 210) << QPointF(420, 210) << QPointF(350, 290);
    p.drawPolygon(head);
    p.setBrush(QColor(225, 225, 225));
    p.drawRect(QRectF(250, 310, 200, 16));
    p.setPen(QColor(245, 245, 245));
    p.setFont(boldFont(36));
    p.drawText(QRectF(0, 340, 700, 50), Qt::AlignCenter, QStringLiteral("Updating"));
    return image;
}

bool save(const QImage &image, const QDir &dir, const char *name, const char *format)
{
    const QString path = dir.filePath(QString::fromLatin1(name));
    if (!image.save(path, format, 90)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char *argv[])
{
    // Must exist before any text is painted, since fonts depend on it. It also removes the options
    // Qt itself recognises from argc, so the check below counts only what is left.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: makepictures OUTPUT_DIR\n");
        return 2;
    }
    QDir dir(QString::fromLocal8Bit(argv[1]));
    // Creates the folder itself with any missing parents, and succeeds if it already exists.
    if (!dir.mkpath(QStringLiteral("."))) {
        std::fprintf(stderr, "cannot create %s\n", argv[1]);
        return 1;
    }
    bool ok = save(windowIcon(), dir, "tessaro.ico", "ICO");
    // save() stands left of && so that it still runs after an earlier failure; ok stays false once
    // any picture fails.
    ok = save(guidePicture(), dir, "userguide.jpg", "JPG") && ok;
    ok = save(askPicture(), dir, "kakaotalk.jpg", "JPG") && ok;
    ok = save(updatePicture(), dir, "updateimage.jpg", "JPG") && ok;
    return ok ? 0 : 1;
}
