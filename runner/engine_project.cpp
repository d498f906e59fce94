/*
 * Builds the three engine paths from one project folder taken against the program's folder, and
 * hands them to the embedding library through Desc, whose pointers borrow the project's own
 * strings and so need the project alive and unchanged. programFolder asks for the executable's
 * path with a buffer that grows until the path fits, then cuts off the file name.
 */
#include "engine_project.h"

namespace {

bool isAbsolute(const std::wstring &path)
{
    // Only a drive-letter path such as C:data or a path beginning with two backslashes counts as
    // absolute; a path starting with a single backslash is still joined.
    return (path.size() >= 2 && path[1] == L':') || (path.size() >= 2 && path[0] == L'\\' && path[1] == L'\\');
}

std::wstring joined(const std::wstring &base, const std::wstring &name)
{
    // When the program's folder could not be found, the base is empty and the folder is used just
    // as given.
    if (base.empty() || isAbsolute(name))
        return name;
    return base + L'\\' + name;
}

} // namespace

EngineProject::EngineProject(const std::wstring &folder)
    : EngineProject(folder, programFolder())
{}

EngineProject::EngineProject(const std::wstring &folder, const std::wstring &programFolder)
{
    // E.g. folder data under C:\App gives C:\App\data\assets, C:\App\data\icudtl.dat and
    // C:\App\data\app.so.
    const std::wstring base = joined(programFolder, folder);
    m_assetsPath = base + L"\\assets";
    m_icuDataPath = base + L"\\icudtl.dat";
    m_appLibraryPath = base + L"\\app.so";
}

EngineProject::Desc::Desc(const EngineProject &project)
{
    for (const std::string &argument : project.m_entryArguments)
        m_argv.push_back(argument.c_str());
    m_desc.structSize = sizeof(EmbedProjectDesc);
    m_desc.assetsPath = project.m_assetsPath.c_str();
    m_desc.icuDataPath = project.m_icuDataPath.c_str();
    m_desc.appLibraryPath = project.m_appLibraryPath.c_str();
    // An empty entry name and an empty argument list are passed as NULL rather than as empty
    // values.
    m_desc.entryPoint = project.m_entryPoint.empty() ? nullptr : project.m_entryPoint.c_str();
    m_desc.entryArgc = static_cast<int>(m_argv.size());
    m_desc.entryArgv = m_argv.empty() ? nullptr : m_argv.data();
}

std::wstring programFolder()
{
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        // A name cut short fills the whole buffer and returns its size, so a length equal to the
        // size means a retry with twice the room, e.g. 260 characters, then 520.
        const DWORD length = GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length == 0)
            return {};
        if (length < path.size()) {
            path.resize(length);
            break;
        }
        // The buffer was too small: the name was cut short.
        path.resize(path.size() * 2);
    }
    const std::wstring::size_type separator = path.find_last_of(L"\\/");
    return separator == std::wstring::npos ? std::wstring() : path.substr(0, separator);
}
