#pragma once

namespace brenvik {

// What the picture registries keep one of per business; it carries no operations.
class PictureQueue {};

} // namespace brenvik
