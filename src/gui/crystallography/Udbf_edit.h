#pragma once
// Tfdbf_edit: the table window over a DBF file (the line table of the command
// "Рентгеновские линии"). Open sets the file name, opens the file for reading and writing
// with an exclusive lock (core/dbf/DbfFile.h), captions the window with the name as
// given and returns true; a missing, busy or broken file makes it return false, and
// LastError() tells why.
//
// LineTableFileName() is the table the command opens: "system/lineall.dbf" of the current
// folder, else the one in the first shipped data folder that has it (core/common/
// ShippedFiles.h); the relative name, which does not exist, when there is none.
#include <QString>

#include "core/dbf/DbfFile.h"
#include "gui/crystallography/Ubase_edit.h"

namespace rpgui {

class TMainForm;

class Tfdbf_edit : public Tfbase_edit {
    Q_OBJECT
  public:
    explicit Tfdbf_edit(QWidget* parent = nullptr);
    ~Tfdbf_edit() override;

    bool Open(const QString& fileName) override;
    QString LastError() const { return FLastError; }

    rp::TDbfFile VKDBF;

  private:
    QString FLastError;
};

QString LineTableFileName();
// The command "Рентгеновские линии": the window of the line table, shown and returned; null
// (and no window) when the table cannot be opened.
Tfdbf_edit* Abd1Execute(TMainForm& mainForm);

}  // namespace rpgui
