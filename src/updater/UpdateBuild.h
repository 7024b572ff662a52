#pragma once

#include <QString>

// The updater's build settings. The program is built with the maker's web host
// (QUILLO_WEB_HOST) and the release key (QUILLO_UPDATE_PUBLIC_KEY, empty by
// default: then no manifest ever verifies and nothing is installed). The test
// programs are built from the same source with the host 127.0.0.1 and the
// tests' own key, so no test reaches a real host and no test key ships.
namespace UpdateBuild {

// The host of the update server and of the download page.
QString host();
// The Ed25519 public key the manifests are signed for: 32 bytes as 44
// standard base64 digits; empty when the build has none.
QString publicKey();

} // namespace UpdateBuild
