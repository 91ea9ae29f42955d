#!/bin/sh
# Writes the rank ladder (rank.txt: 500 opponents "name,country,point", weakest first, no final line
# end) and the random player-name list (usernames.txt: names separated by "|") into the given
# folder, default assets/data. The output is fixed by the seeds below: run it again only to change
# the ladder on purpose, then commit both files.
set -eu

out="${1:-$(dirname "$0")/../../assets/data}"
mkdir -p "$out"

awk -v out="$out" '
# Park-Miller generator: every product stays below 2^53, so every awk gives the same numbers.
function rnd() { seed = (seed * 16807) % 2147483647; return seed / 2147483647 }
function pick(list,    n, a) { n = split(list, a, " "); return a[int(rnd() * n) + 1] }

function country(    r, i, acc) {
    r = rnd() * totalWeight
    acc = 0
    for (i = 1; i <= nc; i++) { acc += weight[i]; if (r < acc) return code[i] }
    return code[nc]
}

function gamerName(cc,    first, r, w1, w2, name) {
    first = pick(names[cc])
    w1 = pick(words); w2 = pick(words)
    while (w2 == w1) w2 = pick(words)
    r = int(rnd() * 100)
    if (r < 30) name = first
    else if (r < 45) name = first sprintf("%02d", int(rnd() * 100))
    else if (r < 55) name = first (1990 + int(rnd() * 23))
    else if (r < 65) name = first "_" substr("ABCDEFGHIJKLMNOPRSTVWZ", int(rnd() * 22) + 1, 1)
    else if (r < 77) name = w1 w2 (rnd() < 0.5 ? int(rnd() * 1000) : "")
    else if (r < 88) name = tolower(first) "_" tolower(w1)
    else if (r < 94) name = "xX" w1 "Xx"
    else name = w1 first
    while (name in used) name = name int(rnd() * 10)
    used[name] = 1
    return name
}

BEGIN {
    words = "Dino Rex Raptor Claw Fang Roar Jaw Stomp Bite Chomp Spike Tail Hunter Slayer King Queen " \
            "Boss Pro Master Legend Beast Storm Shadow Blaze Ninja Wolf Tiger Gamer Hero Ace Titan Fury"

    # Countries with their share of players and first names; each needs a flag picture
    # (assets/art/flags/<CODE>.svg), or the ladder shows the default flag.
    nc = 0
    nc++; code[nc] = "US"; weight[nc] = 16; names["US"] = "Jake Ethan Tyler Madison Ashley Brandon Kayla Logan Mason Chloe Dylan Austin Hannah Caleb Brooke"
    nc++; code[nc] = "BR"; weight[nc] = 9;  names["BR"] = "Lucas Gabriel Matheus Rafael Beatriz Larissa Thiago Joao Camila Felipe Gustavo Leticia"
    nc++; code[nc] = "IN"; weight[nc] = 8;  names["IN"] = "Aarav Rohan Arjun Priya Ananya Vikram Rahul Sneha Karan Ishaan Neha Aditya"
    nc++; code[nc] = "ID"; weight[nc] = 6;  names["ID"] = "Budi Agus Putri Dewi Rizky Fajar Ayu Andi Sari Bayu"
    nc++; code[nc] = "MX"; weight[nc] = 5;  names["MX"] = "Diego Alejandro Sofia Valeria Carlos Ximena Jorge Fernanda Luis Mariana"
    nc++; code[nc] = "VN"; weight[nc] = 4;  names["VN"] = "Minh Tuan Linh Huong Duc Trang Khanh Phuong Nam Thao"
    nc++; code[nc] = "TH"; weight[nc] = 4;  names["TH"] = "Somchai Nattapong Ploy Nong Kittipong Ratchada Arthit Pim"
    nc++; code[nc] = "RU"; weight[nc] = 4;  names["RU"] = "Dmitry Alexei Ivan Natasha Sergei Olga Nikita Anya Maxim Yulia"
    nc++; code[nc] = "DE"; weight[nc] = 3;  names["DE"] = "Lukas Leon Finn Lena Jonas Mia Felix Hannah Niklas Lea"
    nc++; code[nc] = "FR"; weight[nc] = 3;  names["FR"] = "Hugo Louis Lea Chloe Theo Manon Jules Camille Nathan Ines"
    nc++; code[nc] = "GB"; weight[nc] = 3;  names["GB"] = "Oliver Harry George Amelia Jack Charlie Poppy Alfie Freya Archie"
    nc++; code[nc] = "TR"; weight[nc] = 3;  names["TR"] = "Emre Mehmet Elif Zeynep Burak Can Ayse Mert Deniz Ece"
    nc++; code[nc] = "ES"; weight[nc] = 2;  names["ES"] = "Pablo Alvaro Lucia Marta Javier Paula Sergio Nerea"
    nc++; code[nc] = "IT"; weight[nc] = 2;  names["IT"] = "Marco Luca Giulia Matteo Chiara Francesco Sara Alessandro"
    nc++; code[nc] = "PL"; weight[nc] = 2;  names["PL"] = "Kuba Piotr Zofia Kacper Ola Bartek Magda Szymon"
    nc++; code[nc] = "JP"; weight[nc] = 2;  names["JP"] = "Haruto Yuki Sota Hina Ren Aoi Kenji Sakura Daiki Riku"
    nc++; code[nc] = "KR"; weight[nc] = 2;  names["KR"] = "Minjun Jiwoo Seojun Hayun Doyun Jisoo Hyun Yuna"
    nc++; code[nc] = "CA"; weight[nc] = 2;  names["CA"] = "Liam Noah Emma Olivia Owen Ava Carter Zoe"
    nc++; code[nc] = "SA"; weight[nc] = 1;  names["SA"] = "Abdullah Faisal Noura Omar Khalid Reem Saud Lama"
    nc++; code[nc] = "NL"; weight[nc] = 1;  names["NL"] = "Daan Sem Julia Tess Lars Fleur Bram Sanne"
    nc++; code[nc] = "SE"; weight[nc] = 1;  names["SE"] = "Erik Oscar Elsa Astrid Alva William Saga"
    nc++; code[nc] = "UA"; weight[nc] = 1;  names["UA"] = "Andriy Oksana Taras Iryna Bohdan Olena Mykola Sofiia"
    nc++; code[nc] = "ZA"; weight[nc] = 1;  names["ZA"] = "Thabo Sipho Lerato Johan Pieter Naledi Kagiso Zanele"
    nc++; code[nc] = "PT"; weight[nc] = 3;  names["PT"] = "Tiago Rodrigo Ines Beatriz Duarte Goncalo Mariana Rui"
    nc++; code[nc] = "CN"; weight[nc] = 3;  names["CN"] = "Wei Hao Jun Xin Yu Lei Ming Jing Chen Bo"
    nc++; code[nc] = "RO"; weight[nc] = 2;  names["RO"] = "Andrei Mihai Ioana Elena Vlad Cristina Bogdan Alina"
    nc++; code[nc] = "CZ"; weight[nc] = 1;  names["CZ"] = "Jakub Tomas Tereza Ondrej Eliska Vojtech Klara"
    nc++; code[nc] = "GR"; weight[nc] = 1;  names["GR"] = "Giorgos Nikos Eleni Maria Dimitris Kostas Sofia"
    nc++; code[nc] = "HU"; weight[nc] = 1;  names["HU"] = "Bence Mate Levente Anna Zsofia Dominik Reka"
    nc++; code[nc] = "NO"; weight[nc] = 1;  names["NO"] = "Magnus Jonas Ingrid Nora Sander Emil Thea"
    nc++; code[nc] = "DK"; weight[nc] = 1;  names["DK"] = "Mads Frederik Ida Freja Mikkel Asger Clara"
    nc++; code[nc] = "FI"; weight[nc] = 1;  names["FI"] = "Eetu Aleksi Aino Venla Onni Veeti Siiri"
    nc++; code[nc] = "IL"; weight[nc] = 1;  names["IL"] = "Noam Itai Yael Tamar Ori Maya Eitan"
    totalWeight = 0
    for (i = 1; i <= nc; i++) totalWeight += weight[i]

    # The ladder: kill totals on a curve from 0 (the weakest) to about 60000 (the best), with a
    # little noise, sorted so the table never falls.
    seed = 20260101
    n = 500
    for (k = 0; k < n; k++) {
        base = 60000 * ((k / (n - 1)) ^ 2.6)
        pt[k] = int(base * (0.97 + 0.06 * rnd()))
    }
    for (i = 1; i < n; i++) {
        v = pt[i]
        for (j = i - 1; j >= 0 && pt[j] > v; j--) pt[j + 1] = pt[j]
        pt[j + 1] = v
    }
    pt[0] = 0
    rankFile = out "/rank.txt"
    printf "" > rankFile
    for (k = 0; k < n; k++) {
        cc = country()
        printf "%s,%s,%d%s", gamerName(cc), cc, pt[k], (k < n - 1 ? "\n" : "") >> rankFile
    }
    close(rankFile)

    # Names for name tags that are not ladder opponents.
    seed = 777
    nameFile = out "/usernames.txt"
    printf "" > nameFile
    for (k = 0; k < 300; k++) printf "%s%s", gamerName(country()), (k < 299 ? "|" : "") >> nameFile
    close(nameFile)
}'
