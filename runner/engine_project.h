#pragma once

#include "engine/engine_embedding.h"

#include <string>
#include <vector>

// The description of the UI engine's project: the asset folder, the Unicode data file and the
// application library inside one project folder, and the arguments for the application's entry.
// Holds its own copies of every text; the host window keeps a copy of its own.
class EngineProject
{
public:
    // The project folder is taken against the program's own folder, never the working
    // directory, so that a program started elsewhere never picks up files planted there.
    explicit EngineProject(const std::wstring &folder);
    EngineProject(const std::wstring &folder, const std::wstring &programFolder);

    const std::wstring &assetsPath() const { return m_assetsPath; }
    const std::wstring &icuDataPath() const { return m_icuDataPath; }
    const std::wstring &appLibraryPath() const { return m_appLibraryPath; }
    const std::string &entryPoint() const { return m_entryPoint; }
    const std::vector<std::string> &entryArguments() const { return m_entryArguments; }

    void setEntryArguments(std::vector<std::string> arguments) { m_entryArguments = std::move(arguments); }

    // A view for the embedding library, valid while this object lives unchanged.
    class Desc
    {
    public:
        explicit Desc(const EngineProject &project);
        const EmbedProjectDesc *get() const { return &m_desc; }

    private:
        std::vector<const char *> m_argv;
        EmbedProjectDesc m_desc{};
    };

private:
    std::wstring m_assetsPath;
    std::wstring m_icuDataPath;
    std::wstring m_appLibraryPath;
    std::string m_entryPoint;
    std::vector<std::string> m_entryArguments;
};

// The folder that holds the running program, without a trailing separator.
std::wstring programFolder();
