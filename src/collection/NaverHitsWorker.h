#pragma once

#include "net/Settings.h"

#include <QString>
#include <QThread>

#include <atomic>
#include <functional>
#include <optional>

namespace xlsx {
class Sheet;
}

namespace collection {

// What a volumes worker needs from around it. Each function may be left empty for its default.
struct VolumesEnvironment
{
    // Service addresses (API_URL is searchAdApiUrl), request time limits, test trust and routing.
    net::Settings settings;
    // Pauses the worker thread. Default: QThread::msleep.
    std::function<void(int ms)> sleep;
    // The alert box, called in the worker thread; returns once the user has pressed OK. Without
    // it the text goes to the progress log and the worker waits 3000 ms before saving again.
    std::function<void(const QString &text)> alert;
    // Opens a folder in the file browser. Always called in the GUI thread (the worker posts it
    // there and does not wait). Default: the system's platform services.
    std::function<void(const QString &folder)> openFolder;
};

// The environment that workers made with the two-argument constructor use. Set it in the GUI
// thread before the first worker is made.
void setDefaultVolumesEnvironment(VolumesEnvironment environment);
VolumesEnvironment defaultVolumesEnvironment();

// Column F of a keyword row: the document count text read as a whole number (blanks around and
// a sign allowed), divided exactly by sum and rounded to three decimals, ties to the even digit
// on the exact binary value of the quotient (1/16 gives 0.062). No value ("INF.") when sum is 0
// or the text is not a whole number.
std::optional<double> documentRatio(const QString &documents, qint64 sum);

} // namespace collection

// The volumes run: fills columns B to F of every keyword row of a result workbook with the
// monthly PC and mobile search counts, their sum, the blog document count and their ratio, and
// saves the workbook in place. One object serves one run; it reports only through its signals
// and never touches a widget. Inside MyWindow the slot of the same name hides this class: write
// ::naverHits there.
class naverHits : public QThread
{
    Q_OBJECT
public:
    // The workbook and the key file paths; uses the default environment.
    naverHits(const QString &filename, const QString &KEYfile);
    naverHits(const QString &filename, const QString &KEYfile, collection::VolumesEnvironment environment);

    const QString filename;
    const QString KEYfile;
    // Set to true by the GUI thread to ask for a stop; read before every attempt.
    std::atomic<bool> stopHits{false};
    // The open search credentials (key-file lines 4 and 5), read by run().
    QString client_id;
    QString client_secret;

signals:
    void buttonDisable();
    void buttonAable();
    void startMessage(const QString &message);
    void appendText(const QString &message);
    void nowWorking(const QString &type, bool onoff);

protected:
    void run() override;

private:
    void pause(int ms);
    void centre(xlsx::Sheet &sheet) const;
    // Saves in place; after a failure raises the alert and tries again, without limit.
    void save(const xlsx::Sheet &sheet);
    void openFolderLater() const;

    collection::VolumesEnvironment m_env;
};
