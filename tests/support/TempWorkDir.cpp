/*
 * Switches the whole process into a temporary folder and back.
 */
#include "support/TempWorkDir.h"

#include <QDir>

namespace testsupport {

TempWorkDir::TempWorkDir() : m_previous(QDir::currentPath())
{
    m_valid = m_dir.isValid() && QDir::setCurrent(m_dir.path());
}

TempWorkDir::~TempWorkDir()
{
    // Runs before m_dir's destructor, which removes the folder.
    QDir::setCurrent(m_previous);
}

} // namespace testsupport
