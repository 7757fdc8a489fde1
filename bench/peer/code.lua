-- The code cases of bench/code, the same algorithms in Lua.
-- Usage: lua5.4 code.lua CASE SIZE; prints "CASE MILLISECONDS CHECKSUM"
-- (wall time, as the runner times itself: wallclock.lua).

local clock = dofile((arg[0]:match("(.*/)") or "./") .. "wallclock.lua")

local function fib(n)
  if n < 2 then return n end
  return fib(n - 1) + fib(n - 2)
end

local function loop(n)
  local s = 0
  for i = 0, n - 1 do s = (s * 31 + i) % 1000003 end
  return s
end

local function strings(passes)
  local sum = 0
  for pass = 0, passes - 1 do
    local s = ""
    for i = 0, 999 do s = s .. string.char(65 + (i + pass) % 26) end
    local len = #s
    for i = 1, len do sum = (sum * 7 + string.byte(s:sub(i, i))) % 1000003 end
    sum = sum + len
  end
  return sum
end

local function arrays(passes)
  local a, sum = {}, 0
  for pass = 0, passes - 1 do
    for i = 0, 9999 do a[i + 1] = (i * 7 + pass) % 1000 end
    for i = 1, 10000 do sum = sum + a[i] end
  end
  return sum
end

local function map(n)
  local m, size, sum = {}, 0, 0
  for i = 0, n - 1 do
    m["k" .. i] = i
    size = size + 1
  end
  for i = 0, n - 1 do
    sum = sum + m["k" .. i]
    if m["x" .. i] ~= nil then sum = sum + 1000000 end
  end
  return sum + size
end

local function sort(n)
  local t, seed = {}, 12345
  for i = 1, n do
    seed = (seed * 16807) % 2147483647
    t[i] = seed
  end
  table.sort(t)
  local sum, prev = 0, -1
  for i = 1, n do
    local v = t[i]
    if v < prev then sum = sum + 1000000007 end
    sum = (sum * 31 + v % 1000) % 1000000007
    prev = v
  end
  return sum
end

local function instvars(passes)
  local items, total = {}, 0
  for i = 0, 99 do items[i + 1] = {x = i, v = i} end
  for _ = 1, passes do
    for _, it in ipairs(items) do
      total = total + it.v * 2 + it.x
      it.v = it.v + 1
    end
    for i = 1, 100 do total = total + items[i].v % 7 end
  end
  return total
end

local function strbuild(passes)
  local sum = 0
  for pass = 0, passes - 1 do
    local s = ""
    for i = 0, 499 do s = s .. tostring(i + pass) .. "," end
    sum = (sum + #s) % 1000003
    sum = (sum * 3 + s:byte(1 + pass % 100)) % 1000003
  end
  return sum
end

local function dswalk(passes)
  local l, g = {}, {}
  for i = 0, 999 do l[i + 1] = (i * 3) % 17 end
  for i = 0, 99 do
    local col = {}
    for j = 0, 99 do col[j + 1] = (i * j) % 13 end
    g[i + 1] = col
  end
  local sum = 0
  for _ = 1, passes do
    for i = 1, 1000 do sum = sum + l[i] end
    for i = 1, 100 do
      local col = g[i]
      for j = 1, 100 do sum = sum + col[j] end
    end
    sum = sum % 1000003
  end
  return sum
end

local cases = {fib = fib, loop = loop, strings = strings, arrays = arrays, map = map, sort = sort,
               instvars = instvars, strbuild = strbuild, dswalk = dswalk}
local name, size = arg[1], tonumber(arg[2])
local run = cases[name]
if not run or not size then
  io.stderr:write("usage: lua5.4 code.lua CASE SIZE (CASE: fib loop strings arrays map sort instvars strbuild dswalk)\n")
  os.exit(2)
end
local t0 = clock.now()
local sum = run(size)
print(string.format("%s %.0f %d", name, clock.since(t0), sum))
