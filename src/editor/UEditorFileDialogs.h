// Paths between the file system's bytes and the text the editor's windows show.
#pragma once
#include <QString>

#include <string>

QString PathText(const std::string& path);
std::string PathBytes(const QString& path);
