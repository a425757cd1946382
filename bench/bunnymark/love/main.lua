-- N bunnies of 4x4 pixels bouncing in a 1280x720 window, one draw call each.
-- Prints the median frame time in milliseconds over the measured frames.
local WIDTH, HEIGHT = 1280, 720
local WARMUP, MEASURED = 30, 300
local bunnies, image, frameTimes, last = {}, nil, {}, nil

function love.load(args)
    local count = tonumber(args[1]) or 1000
    local data = love.image.newImageData(4, 4)
    data:mapPixel(function() return 1, 1, 1, 1 end)
    image = love.graphics.newImage(data)
    love.math.setRandomSeed(1)
    for i = 1, count do
        bunnies[i] = {x = love.math.random() * WIDTH, y = love.math.random() * HEIGHT,
                      vx = love.math.random() * 4 - 2, vy = love.math.random() * 4 - 2}
    end
end

function love.update()
    for _, b in ipairs(bunnies) do
        b.x, b.y = b.x + b.vx, b.y + b.vy
        if b.x < 0 or b.x > WIDTH then b.vx = -b.vx end
        if b.y < 0 or b.y > HEIGHT then b.vy = -b.vy end
    end
end

function love.draw()
    for _, b in ipairs(bunnies) do love.graphics.draw(image, b.x, b.y) end
    local now = love.timer.getTime()
    if last then frameTimes[#frameTimes + 1] = now - last end
    last = now
    if #frameTimes == WARMUP + MEASURED then
        local measured = {}
        for i = WARMUP + 1, #frameTimes do measured[#measured + 1] = frameTimes[i] end
        table.sort(measured)
        print(string.format("%.3f", measured[math.floor(#measured / 2) + 1] * 1000))
        love.event.quit()
    end
end
