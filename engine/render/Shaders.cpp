/*
 * GLSL for instanced meshes, the sky and particles, one vertex and fragment pair each. The mesh
 * vertex stage takes each vertex to the world by its instance's matrix and passes on the world
 * position, normal and shadow map position, from which the fragment stage works out sunlight, then
 * shadow, then fog. WATER changes both mesh stages and belongs in both or neither; SUNLIT changes
 * the fragment stage alone. Such definitions must come after the version line and before the body.
 * Meshes and particles compute fog by the same formula from uFog (start, end), so they fade alike
 * with distance.
 */
#include "engine/render/Shaders.h"

namespace engine::shaders {

// Shared lighting and fog. Model matrices are rotation x scale (x translation), so the normal matrix is
// the model matrix with each axis divided by its squared length. The water's waves, glint and cheaper
// shadow are built into a program of their own (WATER defined): the software renderer runs both sides
// of a branch for every vertex and pixel, so a branch on a uniform would cost everything else as much.
const char* const kMeshVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec4 aColour;
layout(location = 3) in vec2 aUV;
layout(location = 4) in vec4 iM0;
layout(location = 5) in vec4 iM1;
layout(location = 6) in vec4 iM2;
layout(location = 7) in vec4 iM3;
layout(location = 8) in vec4 iColour;
uniform mat4 uViewProj;
uniform float uTime;
uniform float uWave;
uniform mat4 uShadowVp;
out vec3 vWorld;
out vec3 vNormal;
out vec4 vColour;
out vec2 vUV;
out vec4 vShadow;
void main() {
    mat4 m = mat4(iM0, iM1, iM2, iM3);
    vec4 w = m * vec4(aPos, 1.0);
    mat3 r = mat3(m);
    vec3 n = r * (aNormal / vec3(dot(r[0], r[0]), dot(r[1], r[1]), dot(r[2], r[2])));
#ifdef WATER
    {
        // Three travelling waves; the normal follows their slope.
        vec2 p = w.xz;
        float a = p.x * 0.045 + p.y * 0.021 + uTime * 1.1;
        float b = p.x * -0.018 + p.y * 0.052 + uTime * 1.7;
        float c = p.x * 0.11 + p.y * 0.09 + uTime * 2.9;
        w.y += uWave * (sin(a) + 0.6 * sin(b) + 0.25 * sin(c));
        float dx = uWave * (0.045 * cos(a) - 0.6 * 0.018 * cos(b) + 0.25 * 0.11 * cos(c));
        float dz = uWave * (0.021 * cos(a) + 0.6 * 0.052 * cos(b) + 0.25 * 0.09 * cos(c));
        n = vec3(-dx, 1.0, -dz);
    }
#endif
    vWorld = w.xyz;
    vNormal = n;
    // Looked up a little off the surface, so a face is not shadowed by itself.
    vShadow = uShadowVp * vec4(w.xyz + normalize(n) * 0.12, 1.0);
    vColour = aColour * iColour;
    vUV = aUV;
    gl_Position = uViewProj * w;
}
)";

// Shadow only scales the sun's share, so ambient light remains, and faces turned from the sun skip
// the look-up. The shadow fades out over the outer fifth of the map: at edge 0.9 fade is (0.9 -
// 0.8) * 5 = 0.5, and from 1.0 on the point counts as lit, so nothing outside the map is looked
// up. Foam lines lie where `run` is below about 0.29; as uTime grows the same `run` is met at a
// smaller shore.g, which moves them landward. Fog comes last and leaves alpha alone: with uFog
// (100, 300), a point 200 away is half fogged.
const char* const kMeshFs = R"(
in vec3 vWorld;
in vec3 vNormal;
in vec4 vColour;
in vec2 vUV;
in vec4 vShadow;
uniform sampler2D uTex;
uniform sampler2DShadow uShadow;
uniform float uShadowOn;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform vec3 uAmbient;
uniform vec3 uFogColour;
uniform vec2 uFog;
uniform vec3 uCamPos;
#ifdef WATER
uniform float uTime;
#endif
out vec4 oColour;
// Sunlight reaching the point: compared depths of the shadow map, faded out at the map's edge.
float sunlight() {
#ifdef SUNLIT
    // Drawn where the shadow map does not reach: the sun lights all of it.
    return 1.0;
#else
    if (uShadowOn < 0.5) return 1.0;
    vec3 p = vShadow.xyz / vShadow.w * 0.5 + 0.5;
    vec2 edge = abs(p.xy - 0.5) * 2.0;
    float fade = clamp((max(edge.x, edge.y) - 0.8) * 5.0, 0.0, 1.0);
    if (fade >= 1.0 || p.z >= 1.0) return 1.0;
#ifdef WATER
    // The sea, which fills most of the sea maps' screens and moves, takes one filtered look-up.
    return mix(texture(uShadow, p), 1.0, fade);
#else
    // Four filtered look-ups half a texel either way (each blends the compared depths of the 2 x 2
    // texels around it): a soft edge three texels wide.
    vec2 t = vec2(0.5 / float(textureSize(uShadow, 0).x));
    float lit = texture(uShadow, vec3(p.xy + vec2(-t.x, -t.y), p.z)) + texture(uShadow, vec3(p.xy + vec2(t.x, -t.y), p.z)) +
                texture(uShadow, vec3(p.xy + vec2(-t.x, t.y), p.z)) + texture(uShadow, vec3(p.xy + vec2(t.x, t.y), p.z));
    return mix(lit * 0.25, 1.0, fade);
#endif
#endif
}
void main() {
    vec3 n = normalize(vNormal);
#ifdef WATER
    // The water's texture is the ground under it: depth (r, 0 on land .. 1 deep), distance to land (g, 0 ..
    // 1 far) and two smooth noises (b, a). Shallow water shows the sand through it.
    vec4 shore = texture(uTex, vUV);
    float shallow = 1.0 - shore.r;
    vec4 base = vec4(mix(vColour.rgb, vec3(0.3, 0.62, 0.58), shallow * shallow * 0.6), vColour.a);
#else
    vec4 base = vColour * texture(uTex, vUV);
#endif
    float diffuse = max(dot(n, -uSunDir), 0.0);
    if (diffuse > 0.0) diffuse *= sunlight();
    vec3 light = uAmbient + uSunColour * diffuse;
    vec3 lit = base.rgb * light;
    vec3 toCam = uCamPos - vWorld;
    float dist = length(toCam);
#ifdef WATER
    {
        // Surf: a band along the waterline and lines of foam running in to it, broken up along the
        // shore, lit like the land.
        float nearLand = 1.0 - shore.g;
        float run = fract(shore.g * 2.5 + shore.b * 1.5 + uTime * 0.12);
        float foam = clamp(nearLand * 6.0 - 5.0, 0.0, 1.0) +
                     clamp(1.0 - run * 3.5, 0.0, 1.0) * nearLand * nearLand * clamp(shore.a * 2.5 - 0.6, 0.0, 1.0);
        foam = min(foam, 1.0);
        // Ripples far smaller than the waves tilt the normal the glint sees, fading with distance where
        // they would alias: the sun's or moon's reflection breaks into a glittering path. Three triangle
        // waves (cheaper than sines), each bending the next and the last bent by the swell, so no lattice
        // shows.
        vec2 q = vWorld.xz;
        float ra = abs(fract(dot(q, vec2(0.11, 0.03)) + uTime * 0.5) - 0.5);
        float rb = abs(fract(dot(q, vec2(-0.13, 0.17)) - uTime * 0.55 + ra * 1.6) - 0.5);
        float rc = abs(fract(dot(q, vec2(0.09, -0.33)) + uTime * 0.4 + rb * 1.3 + vWorld.y * 0.8) - 0.5);
        vec2 tilt = (ra - 0.25) * vec2(0.96, 0.26) + (rb - 0.25) * vec2(-0.6, 0.8) + (rc - 0.25) * vec2(0.26, -0.96);
        vec3 g = normalize(n + vec3(tilt.x, 0.0, tilt.y) * (0.4 * clamp(1.0 - dist * 0.002, 0.2, 1.0)));
        vec3 v = toCam / max(dist, 1e-4);
        vec3 h = normalize(v - uSunDir);
        float glint = pow(max(dot(g, h), 0.0), 80.0) * (1.0 - foam);
        float fres = pow(1.0 - max(dot(n, v), 0.0), 4.0);
        lit = mix(mix(lit, uFogColour * 0.9, fres * 0.55), light * 0.92, foam) + uSunColour * glint * 0.6;
    }
#endif
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    oColour = vec4(mix(lit, uFogColour, f), base.a);
}
)";

// One triangle with corners (-1,-1), (3,-1) and (-1,3) covers the whole screen, its excess
// clipped. The corners come from gl_VertexID, so the draw needs three vertices starting at 0 and
// no vertex buffer. Its depth equals a depth buffer cleared to 1, so the depth test must accept
// equal values (GL_LEQUAL); GL_LESS would reject the sky everywhere.
const char* const kSkyVs = R"(
out vec2 vNdc;
void main() {
    vec2 p = vec2(gl_VertexID == 1 ? 3.0 : -1.0, gl_VertexID == 2 ? 3.0 : -1.0);
    vNdc = p;
    gl_Position = vec4(p, 1.0, 1.0);  // on the far plane: drawn only where nothing else is
}
)";

// Each pixel's view ray runs from its point on the near plane to the one on the far plane, both
// divided by w, so the camera's position cancels out. The sky reaches the full fog colour where
// `up` is -1/6. uSunDir points away from the sun and must have unit length, because the disc is
// cut by cosine: 0.99956 to 0.99966 is a radius of roughly 1.7 to 1.5 degrees. `o` is zero at the
// disc's centre, which keeps the seas fixed to the moon. uStars at 0 removes both moon and stars;
// stars also stay off the disc and fade in from the horizon, at full strength from `up` 0.25.
const char* const kSkyFs = R"(
in vec2 vNdc;
uniform mat4 uInvViewProj;
uniform vec3 uZenith;
uniform vec3 uHorizon;
uniform vec3 uFogColour;
uniform vec3 uSunDir;
uniform vec3 uSunColour;
uniform float uStars;
out vec4 oColour;
float hash(vec3 p) {
    p = fract(p * 0.3183099 + 0.1);
    p *= 17.0;
    return fract(p.x * p.y * p.z * (p.x + p.y + p.z));
}
void main() {
    vec4 a = uInvViewProj * vec4(vNdc, -1.0, 1.0);
    vec4 b = uInvViewProj * vec4(vNdc, 1.0, 1.0);
    vec3 d = normalize(b.xyz / b.w - a.xyz / a.w);
    float up = d.y;
    vec3 c;
    if (up >= 0.0)
        c = mix(uHorizon, uZenith, pow(clamp(up, 0.0, 1.0), 0.55));
    else
        c = mix(uHorizon, uFogColour, clamp(-up * 6.0, 0.0, 1.0));
    // The sun, or on a starry night the moon: a sharp disc with darker seas on it, a tight halo and a
    // wide glow on the sky around it.
    float sun = max(dot(d, -uSunDir), 0.0);
    vec3 o = (d + uSunDir) * 110.0;
    float moon = smoothstep(0.99956, 0.99966, sun) * uStars;
    c += uSunColour * (pow(sun, 900.0) * mix(1.5, 0.5, uStars) + pow(sun, 12.0) * mix(0.12, 0.3, uStars));
    // (Triangle waves, not sines: every map's sky pays for this.)
    vec2 m = abs(fract(vec2(o.x * 0.2 + 0.2, o.y * 0.24 + o.z * 0.175 + 0.06)) - 0.5) * 4.0 - 1.0;
    float seas = smoothstep(0.2, 0.8, m.x * m.y);
    c = mix(c, mix(uSunColour * 1.3, vec3(1.0), 0.5) * (1.0 - 0.22 * seas), moon);
    if (uStars > 0.0 && up > 0.02 && moon <= 0.0) {
        vec3 cell = floor(d * 300.0);
        float s = hash(cell);
        c += vec3(step(0.9975, s) * uStars * clamp(up * 4.0, 0.0, 1.0));
    }
    oColour = vec4(c, 1.0);
}
)";

const char* const kParticleVs = R"(
layout(location = 0) in vec3 aPos;
layout(location = 1) in vec2 aCorner;
layout(location = 2) in vec4 aColour;
uniform mat4 uViewProj;
uniform vec3 uCamPos;
uniform vec3 uFogColour;
uniform vec2 uFog;
uniform float uAdditive;
out vec2 vCorner;
out vec4 vColour;
void main() {
    vCorner = aCorner;
    float dist = length(uCamPos - aPos);
    float f = clamp((dist - uFog.x) / max(uFog.y - uFog.x, 1e-3), 0.0, 1.0);
    vec4 c = aColour;
    if (uAdditive > 0.5) c.a *= 1.0 - f; else c.rgb = mix(c.rgb, uFogColour, f);
    vColour = c;
    gl_Position = uViewProj * vec4(aPos, 1.0);
}
)";

// `r` is the squared distance from the centre, so halfway out it is 0.25 and alpha is scaled by
// 0.75 * 0.75 = 0.5625, reaching zero at the rim. The discard is needed for more than speed:
// squaring `soft` would make it positive again past the rim, and a corner at (1,1), where r = 2,
// would show at full alpha.
const char* const kParticleFs = R"(
in vec2 vCorner;
in vec4 vColour;
out vec4 oColour;
void main() {
    float r = dot(vCorner, vCorner);
    if (r > 1.0) discard;
    float soft = 1.0 - r;
    oColour = vec4(vColour.rgb, vColour.a * soft * soft);
}
)";

}  // namespace engine::shaders
