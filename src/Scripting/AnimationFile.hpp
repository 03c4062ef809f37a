#pragma once
// Which implementation plays an animation file: by its exact (case-sensitive) ending.

enum class AnimationKind { lua, dll, unknown };

AnimationKind animationKind(const char* file);
