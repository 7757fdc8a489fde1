-- N looping voices of a one-second tone, each with its own echo, for
-- SECONDS of real time. Usage: love . N SECONDS
local n, seconds, start = 64, 10, 0

function love.load(args)
  n = tonumber(args[1]) or n
  seconds = tonumber(args[2]) or seconds
  local rate = 44100
  local data = love.sound.newSoundData(rate, rate, 16, 1)
  for i = 0, rate - 1 do data:setSample(i, 0.25 * math.sin(2 * math.pi * 440 * i / rate)) end
  for i = 1, n do
    local name = "echo" .. i
    love.audio.setEffect(name, {type = "echo", delay = 0.1, tapdelay = 0.05, feedback = 0.4, volume = 0.3})
    local s = love.audio.newSource(data, "static")
    s:setLooping(true)
    s:setEffect(name)
    s:play()
  end
  start = love.timer.getTime()
end

function love.update()
  if love.timer.getTime() - start >= seconds then
    print("voices=" .. love.audio.getActiveSourceCount())
    love.event.quit()
  end
end
