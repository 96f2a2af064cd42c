#pragma once

#include <memory>

#include "api/live_event.hpp"
#include "api/router.hpp"
#include "sections/study/material_library.hpp"
#include "sections/study/study_profiles.hpp"

namespace quorvell::engine::study {

// The materials routes under /api/v1/study/materials: list, read, fast index, parses, upload,
// removal and the preview page. Those that may wait on the document tool run on the outbound pool.
void add_material_routes(Router& router, const std::shared_ptr<MaterialLibrary>& library,
                         const std::shared_ptr<StudyProfiles>& profiles, const PublishEvent& publish);

}  // namespace quorvell::engine::study
