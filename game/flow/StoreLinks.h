#pragma once
// The web and store addresses the menus open: one place, https only (the platform's opener refuses
// anything else). Only the store paths and the "id" query key are fixed; hosts and names are ours.
#include <string>

namespace game::links {

inline constexpr const char* kStoreHost = "https://play.google.com";
inline constexpr const char* kPublisherPath = "/store/apps/developer";
inline constexpr const char* kDetailsPath = "/store/apps/details";

// The menus' own publisher and app.
inline constexpr const char* kPublisherName = "Rotorstorm+Games";
inline constexpr const char* kPackageId = "com.rotorstorm.gunship";
// The settings screen's links (a sister publisher and app).
inline constexpr const char* kSecondPublisherName = "Rotorstorm+Studio";
inline constexpr const char* kSecondPackageId = "com.rotorstorm.gunship.arena";

// The privacy policy: the root page of the publisher's website.
inline constexpr const char* kPrivacyPolicy = "https://rotorstorm.example.com/";

inline std::string publisherPage(const std::string& publisher) {
    return std::string(kStoreHost) + kPublisherPath + "?id=" + publisher;
}
inline std::string detailsPage(const std::string& package) {
    return std::string(kStoreHost) + kDetailsPath + "?id=" + package;
}

}  // namespace game::links
