-- The room of bench/collisions.cpp in plain Lua: N moving 8x8 balls that
-- count every meeting with each other and bounce off 40 solid 32x32 walls,
-- wrapping around a 1600x1200 room. Like the runner, each step moves every
-- ball, wraps the ones outside, then finds overlapping boxes through a
-- uniform grid (16-pixel cells for the balls, 64 for the walls, the sizes
-- the runner's grid picks) and handles the pairs in the same order, so both
-- count the same meetings and bounces.
-- Usage: lua5.4 collisions.lua [N] [STEPS]; prints
-- "collisions STEPS_PER_SECOND MEETINGS BOUNCES" (wall time, as the runner times itself: wallclock.lua).

local clock = dofile((arg[0]:match("(.*/)") or "./") .. "wallclock.lua")

local count = tonumber(arg[1]) or 2000
local steps = tonumber(arg[2]) or 300
local W, H = 1600, 1200
local floor, cos, sin, abs = math.floor, math.cos, math.sin, math.abs
local DEG = math.pi / 180.0

-- Halves to even, as the runner rounds positions to pixels.
local function rint(v)
  local f = floor(v)
  local d = v - f
  if d > 0.5 or (d == 0.5 and f % 2 ~= 0) then return f + 1 end
  return f
end

-- A speed within 0.0001 of a whole number is that number.
local function snap(v)
  local r = v >= 0 and floor(v + 0.5) or -floor(-v + 0.5)
  return abs(v - r) < 0.0001 and r or v
end

local seed = 7
local function next(m)
  seed = (seed * 1103515245 + 12345) & 0xFFFFFFFF
  return (seed >> 8) % m
end

-- Balls as parallel arrays: position, previous position, speed, box. The
-- 8x8 mask starts at the rounded position, and the box's far edges are
-- rounded on their own (halves to even), so they may lie one pixel past
-- the mask: the pixels that collide are the box cut to the mask (cr, cb).
local x, y, px, py, hs, vs = {}, {}, {}, {}, {}, {}
local l, t, r, b, cr, cb = {}, {}, {}, {}, {}, {}
local min = math.min
local function place(i, nx, ny)
  x[i], y[i] = nx, ny
  l[i], t[i] = rint(nx), rint(ny)
  r[i], b[i] = rint(8 + nx - 1), rint(8 + ny - 1)
  cr[i], cb[i] = min(r[i], l[i] + 7), min(b[i], t[i] + 7)
end

local walls = {}
for k = 0, 39 do
  local wx, wy = 64 + (k % 8) * 192, 96 + (k // 8) * 224
  walls[#walls + 1] = {l = wx, t = wy, r = wx + 31, b = wy + 31}
end
for i = 1, count do
  local bx = next(1600)
  local by = next(1200)
  -- The speed is drawn before the direction, as in bench_collisions.
  local speed = 1 + next(3)
  local dir = next(360)
  place(i, bx, by)
  hs[i] = snap(cos(dir * DEG) * speed)
  vs[i] = snap(-sin(dir * DEG) * speed)
end

-- Wall cells of 64 pixels: cell key -> wall indices, ascending.
local WALL_CELL = 64
local wallCells = {}
for k, w in ipairs(walls) do
  for cy = w.t // WALL_CELL, w.b // WALL_CELL do
    for cx = w.l // WALL_CELL, w.r // WALL_CELL do
      local key = cy * 4096 + cx
      wallCells[key] = wallCells[key] or {}
      table.insert(wallCells[key], k)
    end
  end
end

-- Walls from index `from` on whose cells the ball's box touches, ascending.
local function wallsNear(i, from)
  local found, seen = {}, {}
  for cy = t[i] // WALL_CELL, b[i] // WALL_CELL do
    for cx = l[i] // WALL_CELL, r[i] // WALL_CELL do
      local list = wallCells[cy * 4096 + cx]
      if list then
        for _, k in ipairs(list) do
          if k >= from and not seen[k] then
            seen[k] = true
            found[#found + 1] = k
          end
        end
      end
    end
  end
  table.sort(found)
  return found
end

local function hitsWall(i, w)
  return not (l[i] >= w.r + 1 or w.l >= cr[i] + 1 or t[i] >= w.b + 1 or w.t >= cb[i] + 1)
end

local meetings, bounces = 0, 0

-- Every pair of overlapping balls, each pair once, through 16-pixel cells.
local BALL_CELL = 16
local function ballPairs()
  local cells = {}
  for i = 1, count do
    for cy = t[i] // BALL_CELL, b[i] // BALL_CELL do
      for cx = l[i] // BALL_CELL, r[i] // BALL_CELL do
        local key = cy * 4096 + cx
        local list = cells[key]
        if list then list[#list + 1] = i else cells[key] = {i} end
      end
    end
  end
  local seen = {}
  for i = 1, count do
    local li, ti, ri, bi = l[i], t[i], cr[i], cb[i]
    for cy = ti // BALL_CELL, bi // BALL_CELL do
      for cx = li // BALL_CELL, ri // BALL_CELL do
        for _, j in ipairs(cells[cy * 4096 + cx]) do
          if j > i and seen[j] ~= i then
            seen[j] = i
            if not (li >= cr[j] + 1 or l[j] >= ri + 1 or ti >= cb[j] + 1 or t[j] >= bi + 1) then
              meetings = meetings + 2 -- both balls' collision events
            end
          end
        end
      end
    end
  end
end

-- A ball meeting a solid wall goes back, turns round, moves on, and goes
-- back again if it still meets the wall; then it looks at the later walls.
local function wallPairs()
  for i = 1, count do
    local near = wallsNear(i, 1)
    local k = 1
    while k <= #near do
      local j = near[k]
      if hitsWall(i, walls[j]) then
        place(i, px[i], py[i])
        bounces = bounces + 1
        hs[i], vs[i] = -hs[i], -vs[i]
        place(i, x[i] + hs[i], y[i] + vs[i])
        if hitsWall(i, walls[j]) then place(i, px[i], py[i]) end
        near, k = wallsNear(i, j + 1), 0
      end
      k = k + 1
    end
  end
end

local function step()
  for i = 1, count do px[i], py[i] = x[i], y[i] end
  for i = 1, count do place(i, x[i] + hs[i], y[i] + vs[i]) end
  for i = 1, count do
    if r[i] < 0 or l[i] > W or b[i] < 0 or t[i] > H then
      local nx, ny = x[i], y[i]
      if nx < 0 then nx = nx + W elseif nx > W then nx = nx - W end
      if ny < 0 then ny = ny + H elseif ny > H then ny = ny - H end
      place(i, nx, ny)
    end
  end
  ballPairs()
  wallPairs()
end

local t0 = clock.now()
for _ = 1, steps do step() end
local seconds = clock.since(t0) / 1000
print(string.format("collisions %.2f %d %d", steps / seconds, meetings, bounces))
