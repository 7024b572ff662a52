#pragma once

#include <QString>
#include <optional>

// The application bundle, the Linux stand-in for a macOS application bundle:
// a relocatable folder, "Quillo.app", holding the executable "quillo" and the
// information file "bundle.json", a JSON object with the bundle's identifier
// under "id" and its short version under "version". A bundle can replace
// itself with a newer one (the updater does); a program installed any other
// way (a package, a build tree) is not a bundle and is never replaced.
//
// scripts/make-bundle.sh makes a bundle and its zip archive from a build.
namespace Bundle {

inline constexpr const char* kFolderName = "Quillo.app";
inline constexpr const char* kExecutable = "quillo";
inline constexpr const char* kInfoFile = "bundle.json";

// The bundle the running program lies in: the folder of the running
// executable when it holds "bundle.json"; none elsewhere.
std::optional<QString> mainPath();
// Tests pretend to run from a bundle (or from none); nullopt restores the real one.
void setMainPathForTesting(std::optional<std::optional<QString>> path);

// The information file of a bundle, as far as it can be read.
struct Info {
    // False when the file is missing or is not a JSON object.
    bool readable = false;
    // "id" and "version" when each is a text; empty otherwise.
    std::optional<QString> identifier;
    std::optional<QString> version;
};
Info readInfo(const QString& bundlePath);

// The running program's version: the main bundle's "version" when it is a
// text, "0" when it is not; outside a bundle, `buildVersion`.
QString runningVersion(const QString& buildVersion);

// Whether a folder that came out of an archive is a sound bundle: a real
// folder (not a link) holding a regular, executable "quillo", whose every
// symbolic link is relative, never climbs above the folder on its way (so it
// stays inside wherever the folder is moved) and, resolved, stays inside it (a
// dangling one cannot be shown to, so it fails). Reads the folder tree; call
// it off the main thread for large bundles.
bool isSound(const QString& bundlePath);

// Makes a folder tree that came out of an archive this user's own, as an
// archive's stored modes may say otherwise: no write permission for group or
// others, no set-id or sticky bits, and the user may read every file and list
// every folder (so that every entry can be checked). Symbolic links are left
// as they are. False when an entry cannot be changed.
bool restrictModes(const QString& path);

// Whether this user may create and rename entries in `folder`.
bool folderWritable(const QString& folder);

} // namespace Bundle
