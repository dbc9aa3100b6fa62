#pragma once

#include <QString>

namespace kvx {

class FileDialogs;
class MasterDataCatalog;
class Messages;
class ElementLookup;
class Session;

// What a designer surface needs from its surroundings. Pointers are not owned.
struct DesignerServices
{
    Messages *messages = nullptr;
    FileDialogs *fileDialogs = nullptr; // picture choosers of the property window
    MasterDataCatalog *catalog = nullptr; // TableName / FieldName value lists
    ElementLookup *lookup = nullptr; // drop-down items while a bill is filled
    // The clipboard file shared by every surface and every run ("TmpCompInfo.ini"
    // in the program folder).
    QString clipboardFile;
};

// The clipboard file of a program folder.
QString designerClipboardFile(const QString &programFolder);

} // namespace kvx
