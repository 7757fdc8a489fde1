-- The grid case of bench/grid as plain Lua: the same walls, the same
-- breadth-first search (left, right, up, down) over an array of cells, the
-- same walk back from the goal, counting the points of the path.
-- Usage: lua5.4 grid.lua SIZE RUNS; prints "grid MS_PER_PATH CHECKSUM"
-- (wall time, as the runner times itself: wallclock.lua).

local clock = dofile((arg[0]:match("(.*/)") or "./") .. "wallclock.lua")

local size, runs = tonumber(arg[1]), tonumber(arg[2])
local cells = {}
for i = 0, size * size - 1 do cells[i] = 0 end
local function at(h, v) return v + h * size end
for k = 1, 9 do
  local h = k * size // 10
  local from, to = 0, size - 11
  if k % 2 == 0 then from, to = 10, size - 1 end
  for v = from, to do cells[at(h, v)] = -1 end
end

local dh, dv = {-1, 1, 0, 0}, {0, 0, -1, 1}
local function path(sh, sv, gh, gv)
  local queue, head, tail = {at(sh, sv)}, 1, 1
  cells[at(sh, sv)] = 1
  local goal, found = at(gh, gv), false
  while head <= tail do
    local c = queue[head]
    head = head + 1
    if c == goal then found = true break end
    local h, v, k = c // size, c % size, cells[c]
    for i = 1, 4 do
      local nh, nv = h + dh[i], v + dv[i]
      if nh >= 0 and nh < size and nv >= 0 and nv < size and cells[at(nh, nv)] == 0 then
        cells[at(nh, nv)] = k + 1
        tail = tail + 1
        queue[tail] = at(nh, nv)
      end
    end
  end
  local points = 0
  if found then
    points = 2  -- the goal and the start points
    local h, v = gh, gv
    while cells[at(h, v)] > 1 do
      local k = cells[at(h, v)]
      for i = 1, 4 do
        local nh, nv = h + dh[i], v + dv[i]
        if nh >= 0 and nh < size and nv >= 0 and nv < size and cells[at(nh, nv)] == k - 1 then
          h, v = nh, nv
          break
        end
      end
      if cells[at(h, v)] > 1 then points = points + 1 end
    end
  end
  for i = 0, size * size - 1 do
    if cells[i] > 0 then cells[i] = 0 end
  end
  return points
end

local t0, points = clock.now(), 0
for _ = 1, runs do points = path(0, 0, size - 1, size - 1) end
print(string.format("grid %.2f %d", clock.since(t0) / runs, points))
