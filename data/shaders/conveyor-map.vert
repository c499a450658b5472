// The grass of the small planet: one mesh holding a ground tile in every cell of the grid,
// each vertex given relative to the grid's origin. Every vertex farther than terrainRay from
// the view centre is carried over the horizon the way the level's instances are: moved in to
// the circle of radius terrainRay, turned about the horizontal tangent through a point 4 units
// below the ground there, 1 radian per 4 units beyond the radius, at most 3.14159. Done per
// vertex, so the disc curls smoothly instead of in tile-sized steps.
//
// What the game feeds it, per vertex:
//   inVertex     the vertex on the ground, x and y relative to origin, z its height
//   inTexCoord   its texture coordinates
//   inNormal     its colour
// and per draw:
//   origin       where the mesh's (0, 0) lies, relative to the view centre
//   mvMat        the view: from coordinates relative to the view centre to the eye's
//   projMat      the projection
//   terrainRay   the radius of the flat middle of the world
//   finalMatrix  an optional clip-space adjustment; all zero (never set) = none
attribute vec3 inVertex;
attribute vec2 inTexCoord;
attribute vec3 inNormal;

uniform mat4 finalMatrix;
uniform mat4 mvMat;
uniform mat4 projMat;
uniform vec2 origin;
uniform float terrainRay;

varying vec2 texCoord;
varying vec3 colour;

void main() {
    texCoord = inTexCoord;
    colour = inNormal;

    // Position relative to the view centre.
    vec3 world = vec3(origin + inVertex.xy, inVertex.z);
    float s = length(world.xy);
    if (s > terrainRay) {
        vec2 dir = world.xy / s;
        float angle = min((s - terrainRay) / 4.0, 3.14159);
        // Rotating (0, 0, h) about the axis (-dir.y, dir.x, 0) tips it outwards along dir.
        float h = world.z + 4.0;
        world = vec3(dir * (terrainRay + h * sin(angle)), h * cos(angle) - 4.0);
    }
    vec4 clip = projMat * (mvMat * vec4(world, 1.0));
    // NOTE: GL starts every uniform at zero and the game never sets finalMatrix, so zero
    // must mean "no adjustment".
    gl_Position = finalMatrix[3][3] == 0.0 ? clip : finalMatrix * clip;
}
